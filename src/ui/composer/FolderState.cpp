#include "ui/composer/FolderState.h"

using namespace Qt::StringLiterals;

namespace velmorix::ui {

QString FolderState::rawValue() const
{
    struct Name
    {
        QString operator()(const Fixed &) const { return u"fixed"_s; }
        QString operator()(const Unavailable &) const { return u"unavailable"_s; }
        QString operator()(const Hidden &) const { return u"hidden"_s; }
        QString operator()(const Empty &) const { return u"empty"_s; }
        QString operator()(const Choice &) const { return u"choice"_s; }
    };
    return std::visit(Name{}, value);
}

} // namespace velmorix::ui
