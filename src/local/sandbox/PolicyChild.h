#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QStringList>

#include <chrono>

namespace velmorix::local {

// A short trial run: the program and its arguments, with `input` readable to its end on
// descriptor 3 and nothing else inherited. Returns its exit code, or -1 when it could not be
// started, was ended by a signal, or outlived `timeout` (it is then killed).
int runPolicyChild(const QStringList &arguments, const QByteArray &input,
                   std::chrono::milliseconds timeout);

} // namespace velmorix::local
