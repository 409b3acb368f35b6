#include "ui/shell/ShellRules.h"

#include "ui/shell/AccountSummary.h"
#include "ui/shell/SidebarSelection.h"

namespace velmorix::ui {

QString ShellRules::initials(const QString &name)
{
    return AccountSummary::initials(name);
}

QString ShellRules::accountHelp(const QString &name, const QString &organization)
{
    AccountSummary account{name, std::nullopt};
    if (!organization.isEmpty())
        account.organization = organization;
    return account.helpText();
}

QString ShellRules::railItem(const QString &kind, const QString &id, const QStringList &sectionIDs)
{
    return railSelectedItem(SidebarSelection::fromRaw(kind, id), sectionIDs).value_or(QString());
}

} // namespace velmorix::ui
