#pragma once

#include "local/support/ActionError.h"

namespace velmorix::local {

// Why a confined command cannot run here. Each is an `unsupported` action error: the command is
// refused, never run without its confinement.
namespace sandboxRefusal {

// No tier works on this computer.
ActionError noTier();
// The Landlock tier cannot take paths away inside a writable folder.
ActionError hiddenEntries();
// The folder is too large to be searched for hidden paths, or holds too many of them.
ActionError folderTooLarge();
// The folder's repository control files were changed and could not be put back.
ActionError controlFilesChanged();

} // namespace sandboxRefusal
} // namespace velmorix::local
