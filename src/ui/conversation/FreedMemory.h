#pragma once

namespace velmorix::ui {

// Gives the pages the allocator keeps free back to the system. A long reply leaves the heap with
// the room its parses and rows needed on the way; without this it stays resident for good.
void returnFreedMemory();

} // namespace velmorix::ui
