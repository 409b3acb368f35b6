#pragma once

#include "core/json/JSONValue.h"

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <variant>

namespace velmorix::local {

// The person's standing answer for one workspace folder: allow, ask or deny, for commands that
// begin with given words, for reading a path or for writing one.
struct PermissionRule
{
    enum class Effect { Allow, Ask, Deny };

    struct Command
    {
        QStringList prefix;
        // A rule remembered from one approved command matches that word list only; the rules a
        // person writes match every command that begins with their words.
        bool exact = false;
        friend bool operator==(const Command &, const Command &) = default;
    };
    struct Read
    {
        QString path;
        friend bool operator==(const Read &, const Read &) = default;
    };
    struct Write
    {
        QString path;
        friend bool operator==(const Write &, const Write &) = default;
    };
    using Subject = std::variant<Command, Read, Write>;

    QString id;
    Effect effect = Effect::Deny;
    Subject subject;
    // Seconds since 1970, compared exactly.
    double createdAt = 0;

    friend bool operator==(const PermissionRule &, const PermissionRule &) = default;

    // {"createdAt","effect","id","subject"}; "exact" is written only when set.
    JSONValue toJSON() const;
    // Nothing when a key is missing, has the wrong type, or the subject has not exactly one of
    // "command", "read", "write".
    static std::optional<PermissionRule> fromJSON(const JSONValue &value);
};

QString rawValue(PermissionRule::Effect effect);
std::optional<PermissionRule::Effect> ruleEffectFromRaw(const QString &raw);

// Whether the rule's command words match a command's words: a prefix, or the whole list for an
// exact rule. A rule without words matches nothing.
bool commandRuleMatches(const PermissionRule::Command &rule, const QStringList &words);

} // namespace velmorix::local
