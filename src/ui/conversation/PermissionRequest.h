#pragma once

#include "ui/conversation/FileChange.h"

#include <QtCore/QString>

#include <optional>
#include <variant>

namespace velmorix::ui {

// A pending request of the agent that the user must answer with a PermissionDecision.
struct PermissionRequest
{
    // What is asked for; two kinds are equal when they are the same case with equal data.
    struct Kind
    {
        struct Command
        {
            // The command would run with network access.
            bool isNetworkOpen = false;
            friend bool operator==(const Command &, const Command &) = default;
        };
        struct Write
        {
            // The change the write would make.
            std::optional<FileChange> preview;
            friend bool operator==(const Write &, const Write &) = default;
        };
        struct Screen
        {
            QString application;
            std::optional<QString> window;
            QString reason;
            friend bool operator==(const Screen &, const Screen &) = default;
        };
        struct Read
        {
            friend bool operator==(const Read &, const Read &) = default;
        };
        using Value = std::variant<Command, Write, Screen, Read>;

        Value value = Read{};

        template <typename Case>
        bool is() const
        {
            return std::holds_alternative<Case>(value);
        }

        friend bool operator==(const Kind &, const Kind &) = default;
    };

    QString id;
    Kind kind;
    // What the agent wants to do, in words.
    QString intent;
    // The command line, path or action text the request is about; may be empty.
    QString command;
    // The working folder the request is about; empty when there is none.
    QString folder;
    bool isDefaultFolder = false;
    // The answer AllowAlwaysInFolder is offered.
    bool canAllowAlways = false;
    std::optional<QString> workspaceID;
    // The answer AllowAndStopAsking is offered.
    bool canStopAsking = false;

    friend bool operator==(const PermissionRequest &, const PermissionRequest &) = default;
};

} // namespace velmorix::ui
