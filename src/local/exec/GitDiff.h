#pragma once

#include "local/support/IgnoreRules.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace velmorix::local {

// What the changes action needs of git itself: the fixed argument lists, the check of a base
// revision, the reading of the status output and of diff headers, and the filter that takes out of
// a diff the files the agent must not see. Pure; git's output is outside input.
namespace GitDiff {

struct ChangedFile
{
    QString path;
    // "added", "deleted" or "modified".
    QString status;
    friend bool operator==(const ChangedFile &, const ChangedFile &) = default;
};

extern const QStringList statusArguments;
extern const QStringList diffOptions;
// Before the subcommand of every run. Beside the quoting and fsmonitor switches, they keep a
// repository's own configuration from making git run a program: no hooks, no external diff, no
// submodule recursion.
extern const QStringList configOptions;
extern const QStringList clutterFolders;
extern const QStringList sectionMarkers;

// The names whose clean, smudge and process commands come from the output of
// `git config -z --get-regexp ^filter\.`, each switched off on the command line.
QStringList filterOverrides(const QString &configOutput);

bool isValidBase(const QString &base);
std::vector<ChangedFile> parseStatus(const QString &output);
bool isClutter(const QString &path);
QString unquote(const QString &text);
QStringList splitQuotedPaths(const QString &rest);
std::optional<QStringList> headerPaths(const QString &line);
// The diff without the sections of files the rules hide, whose paths look secret or whose lines
// hold a private key.
QString filter(const QByteArray &diff, const IgnoreRules &rules);

} // namespace GitDiff

} // namespace velmorix::local
