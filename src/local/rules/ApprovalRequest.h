#pragma once

#include "core/json/JSONValue.h"
#include "local/rules/FolderMode.h"

#include <QtCore/QByteArray>
#include <QtCore/QDateTime>
#include <QtCore/QMap>
#include <QtCore/QString>

#include <optional>
#include <variant>

namespace velmorix::local {

// One action waiting for a person's answer. Not stored anywhere.
struct ApprovalRequest
{
    struct Command
    {
        QMap<QString, QString> environment;
        friend bool operator==(const Command &, const Command &) = default;
    };
    struct Write
    {
        // Absent when the file does not exist yet.
        std::optional<QByteArray> before;
        QByteArray after;
        friend bool operator==(const Write &, const Write &) = default;
    };
    struct Read
    {
        bool looksSecret = false;
        friend bool operator==(const Read &, const Read &) = default;
    };
    using Kind = std::variant<Command, Write, Read>;

    QString id;
    QString callID;
    // Empty for the default folder.
    QString workspaceID;
    std::optional<QString> chatID;
    std::optional<QString> turnID;
    Kind kind;
    QString intent;
    QString command;
    QString folder;
    std::optional<NetworkAccess> network;
    QDateTime createdAt;
    QDateTime expiresAt;
    bool canAllowAlways = false;

    friend bool operator==(const ApprovalRequest &, const ApprovalRequest &) = default;

    // What the server is told while the call waits: id, intent, command, folder, network label
    // (null when absent) and expires_at in whole seconds, halves rounded away from zero.
    JSONValue jsonValue() const;
};

enum class ApprovalAnswer { AllowOnce, AllowAlwaysInFolder, Deny };

// How one wait ended: the person's answer, the expiry of the request, or its withdrawal.
struct ApprovalOutcome
{
    enum class Kind { Answered, Expired, Withdrawn };
    Kind kind = Kind::Withdrawn;
    ApprovalAnswer answer = ApprovalAnswer::Deny;

    static ApprovalOutcome answered(ApprovalAnswer given) { return {Kind::Answered, given}; }
    static ApprovalOutcome expired() { return {Kind::Expired, ApprovalAnswer::Deny}; }
    static ApprovalOutcome withdrawn() { return {Kind::Withdrawn, ApprovalAnswer::Deny}; }
    friend bool operator==(const ApprovalOutcome &, const ApprovalOutcome &) = default;
};

} // namespace velmorix::local
