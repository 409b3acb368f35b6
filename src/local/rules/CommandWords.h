#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <vector>

namespace velmorix::local {

// The words of a command text as a POSIX shell would split them, quotes and backslashes removed;
// nothing when a quote is left open. Counts user-perceived characters, not bytes.
std::optional<QStringList> commandWords(const QString &text);

// No operator character (; & | < > ( ) $ `), no control character, no open quote. Only a plain
// command may be remembered as a rule.
bool isPlainCommand(const QString &text);

// One segment's words without its leading variable assignments; nothing when no word is left. An
// open quote falls back to splitting at white space.
std::optional<QStringList> segmentWords(const QString &segment);

// The word lists of the segments of a command line, cut at ; & | ( ) { } ` and at control
// characters; segments without a word are dropped.
std::vector<QStringList> commandSegments(const QString &line);

// The word lists a deny or ask rule is compared with for one segment: the segment itself, the same
// with the program named by its base name ("/usr/bin/git" as "git"), the command behind the
// wrappers env, command, exec, nohup, nice, time, timeout and xargs, and the segments of the text
// that sh, bash, dash or zsh runs with -c. Rules are a convenience, not a boundary: a determined
// command can still hide its program (eval, aliases, scripts); the sandbox is what confines it.
std::vector<QStringList> commandInvocations(const QStringList &words);

// Every word list a deny or ask rule is compared with for a whole command line: the invocations of
// each segment, with the segments cut both as written and with quotes respected (so the text of
// `sh -c 'git push; ls'` is judged as the two commands it runs).
std::vector<QStringList> invocationsOfLine(const QString &line);

} // namespace velmorix::local
