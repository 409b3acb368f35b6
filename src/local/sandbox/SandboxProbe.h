#pragma once

#include "local/sandbox/SandboxTier.h"

#include <QtCore/QString>

namespace velmorix::local {

// Finds the strongest tier that works here, at start and again after a run failed in its tier:
// bubblewrap when the installed one can be trusted and the launcher confines itself inside it;
// else Landlock when the launcher confines itself on the host; else none. Blocking (it starts
// short trial runs): call it off the GUI thread.
class SandboxProbe
{
public:
    explicit SandboxProbe(QString launcher, QString bubblewrap = QString());

    SandboxTier probe() const;
    bool bubblewrapWorks() const;
    bool landlockWorks() const;

    // A program run with the user's namespaces must belong to root and be writable by no one
    // else, or another account could swap what runs.
    static bool isTrustedProgram(const QString &path);

private:
    QString m_launcher;
    QString m_bubblewrap;
};

} // namespace velmorix::local
