#include "ui/composer/ExecutionPlace.h"

using namespace Qt::StringLiterals;

namespace velmorix::ui {

QString title(ExecutionPlace place)
{
    switch (place) {
    case ExecutionPlace::conversation:
        return u"Только разговор"_s;
    case ExecutionPlace::cloud:
        return u"Облачная среда"_s;
    case ExecutionPlace::thisMac:
        return u"Этот компьютер"_s;
    }
    return {};
}

QString symbol(ExecutionPlace place)
{
    switch (place) {
    case ExecutionPlace::conversation:
        return u"bubble.left.and.bubble.right"_s;
    case ExecutionPlace::cloud:
        return u"cloud"_s;
    case ExecutionPlace::thisMac:
        return u"laptopcomputer"_s;
    }
    return {};
}

} // namespace velmorix::ui
