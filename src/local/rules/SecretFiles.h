#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace velmorix::local {

// Two pure tests of whether a file looks like it holds secrets: by its path alone, or by a PEM
// private-key header in bytes already read.
namespace SecretFiles {

bool isSecretPath(const QString &path);
// The name begins with a known secret file name followed by ".".
bool hasSecretNamePrefix(const QString &name);
bool containsPrivateKey(const QByteArray &bytes);

} // namespace SecretFiles

} // namespace velmorix::local
