#pragma once

#include "core/json/JSONValue.h"
#include "local/rules/FolderMode.h"
#include "local/support/CallActor.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>

#include <optional>

namespace velmorix::local {

// One finished local action call, as one line of the journal.
struct JournalEntry
{
    enum class Outcome { Ok, Denied, Failed };

    QString id;
    QString callID;
    QString action;
    QString summary;
    QString workspaceID;
    std::optional<QString> chatID;
    std::optional<QString> turnID;
    // The working folder, the home folder written "~".
    std::optional<QString> folder;
    std::optional<QString> application;
    std::optional<int> rung;
    std::optional<CallActor> actor;
    std::optional<ApprovalSource> approvedBy;
    Outcome outcome = Outcome::Ok;
    std::optional<QString> errorCode;
    std::optional<QString> detail;
    QDateTime at;

    // A new random UUID in upper case, for the `id` of a new entry.
    static QString newID();

    // The stored line: keys ascending, absent optionals left out, `at` in seconds with fraction.
    JSONValue toJSON() const;
    // None when a required key is missing or any key has the wrong type.
    static std::optional<JournalEntry> fromJSON(const JSONValue &value);
    // The short form the server receives: no workspace, chat, turn, folder, rung, error or detail;
    // `at` in whole seconds.
    JSONValue jsonValue() const;
    friend bool operator==(const JournalEntry &, const JournalEntry &) = default;
};

QString rawValue(JournalEntry::Outcome outcome);
std::optional<JournalEntry::Outcome> journalOutcomeFromRaw(const QString &raw);

} // namespace velmorix::local
