#pragma once

#include "local/sandbox/SandboxScratch.h"

#include <QtCore/QMap>
#include <QtCore/QString>

namespace velmorix::local {

// The environment of a confined command.
namespace sandboxEnvironment {

// Whether a variable of the program's own environment would hand a confined command a way out:
// a session bus, an agent or display socket, or a token, key or password.
bool isWithheld(const QString &name);

// The program's environment without the withheld variables, with the folder's temporary and
// cache folders set. The call's own variables go on top of this afterwards.
QMap<QString, QString> base(const QMap<QString, QString> &environment,
                            const SandboxScratch &scratch, SandboxTier tier);

} // namespace sandboxEnvironment
} // namespace velmorix::local
