#pragma once

#include <QtCore/QString>

#include <optional>

namespace velmorix::ui {

// The signed-in account as the rail's avatar and menu show it.
struct AccountSummary
{
    QString name;
    std::optional<QString> organization;

    friend bool operator==(const AccountSummary &, const AccountSummary &) = default;

    // The avatar's letters: the first character of each of the first two words of `name`,
    // upper-cased; empty for a name without words.
    static QString initials(const QString &name);
    QString initials() const { return initials(name); }
    // The avatar's help text: the name, then " · " and the organisation when there is one.
    QString helpText() const;
};

} // namespace velmorix::ui
