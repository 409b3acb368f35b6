#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

namespace velmorix::local {

// Where keys, passwords, tokens, browser profiles and the program's own data lie on this computer:
// no folder the agent works in may be, lie inside or contain one of them. The one table; the
// command sandbox masks the same list.
struct ProtectedPathPlaces
{
    QString home;
    // $XDG_RUNTIME_DIR; empty when unset.
    QString runtimeDirectory;
    // The program's own data, config and cache folders.
    QStringList ownFolders;

    // The places of this session from the environment and the XDG folders.
    static ProtectedPathPlaces current();
};

// The names below the home folder that are protected, in table order.
const QStringList &protectedHomeEntries();

// Every protected path as its resolved real path, without duplicates, in table order.
QStringList protectedPaths(const ProtectedPathPlaces &places);

} // namespace velmorix::local
