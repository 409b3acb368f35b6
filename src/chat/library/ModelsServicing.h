#pragma once

#include "chat/wire/ChatModelOption.h"

#include <QCoro/QCoroTask>

#include <stop_token>
#include <vector>

namespace velmorix::chat {

// The models a chat can use. Failures are the API client's.
class ModelsServicing
{
public:
    virtual ~ModelsServicing() = default;

    virtual QCoro::Task<std::vector<ChatModelOption>> models(std::stop_token stop) = 0;
};

} // namespace velmorix::chat
