#include "ui/appmodel/SignInPhase.h"

using namespace Qt::StringLiterals;

namespace velmorix::ui {

QString SignInPhase::rawValue() const
{
    switch (m_kind) {
    case Kind::Failed:
        return u"failed"_s;
    case Kind::Idle:
        return u"idle"_s;
    case Kind::WaitingForBrowser:
        return u"waitingForBrowser"_s;
    case Kind::Finishing:
        return u"finishing"_s;
    }
    return u"idle"_s;
}

} // namespace velmorix::ui
