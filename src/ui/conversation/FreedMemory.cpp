#include "ui/conversation/FreedMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velmorix::ui {

void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace velmorix::ui
