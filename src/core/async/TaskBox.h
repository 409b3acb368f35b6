#pragma once

#include "core/async/TaskHandle.h"

namespace velmorix::chat {

// The one running task of a chat's turn stream, shared by whoever holds the box
// (std::shared_ptr<TaskBox>): putting a new task in cancels the one before, and when the last
// holder goes the task still in the box is cancelled.
struct TaskBox
{
    TaskHandle task;
};

} // namespace velmorix::chat
