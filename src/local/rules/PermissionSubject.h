#pragma once

#include <QtCore/QMap>
#include <QtCore/QString>

#include <variant>

namespace velmorix::local {

// What an action wants, as the permission engine judges it. Paths are the resolved names below
// the folder joined with "/".
struct ReadSubject
{
    QString path;
    bool looksSecret = false;
    friend bool operator==(const ReadSubject &, const ReadSubject &) = default;
};

struct WriteSubject
{
    QString path;
    friend bool operator==(const WriteSubject &, const WriteSubject &) = default;
};

struct CommandSubject
{
    // The command line exactly as the call holds it.
    QString line;
    QMap<QString, QString> environment;
    friend bool operator==(const CommandSubject &, const CommandSubject &) = default;
};

using PermissionSubject = std::variant<ReadSubject, WriteSubject, CommandSubject>;

} // namespace velmorix::local
