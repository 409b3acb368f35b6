#pragma once

#include <QtCore/QString>

#include <optional>

namespace velmorix::local {

// Finds the git program once, when the local environment is configured: only the system's
// absolute paths, never a search of PATH, which a folder's tools could have put first.
namespace GitLocator {

std::optional<QString> locate();

} // namespace GitLocator

} // namespace velmorix::local
