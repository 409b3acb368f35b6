#pragma once

#include "chat/wire/ChatServiceError.h"
#include "core/net/APIClient.h"
#include "core/net/APIError.h"
#include "tests/chat/turn/TurnTesting.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/FixedToken.h"
#include "tests/support/ServerDouble.h"
#include "tests/support/ServerDoubleClient.h"

#include <QtCore/QString>

#include <memory>
#include <optional>
#include <vector>

// The chat library's services against the server double: one real client, one local server.

namespace velmorix::chat {
// Private to each test file, so that helpers of other test files may share these names.
namespace {

// What a call ended with: nothing, an APIError, a refused identifier or anything else.
struct CallOutcome
{
    enum class Kind { Success, API, InvalidIdentifier, Other };
    Kind kind = Kind::Success;
    std::optional<APIError> apiError;
};

template <typename T>
CallOutcome outcomeOf(QCoro::Task<T> task)
{
    try {
        runToEnd(std::move(task));
    } catch (const APIError &error) {
        return {CallOutcome::Kind::API, error};
    } catch (const ChatServiceError &) {
        return {CallOutcome::Kind::InvalidIdentifier, std::nullopt};
    } catch (...) {
        return {CallOutcome::Kind::Other, std::nullopt};
    }
    return {};
}

inline bool isMalformed(const CallOutcome &outcome)
{
    return outcome.apiError && outcome.apiError->isMalformedResponse();
}

// A task of any result as a task of nothing, so one table can hold calls of different results.
template <typename T>
QCoro::Task<> discardResult(QCoro::Task<T> task)
{
    co_await std::move(task);
}

class CatalogueServiceFixture : public ::testing::Test
{
protected:
    ServerDouble server;
    // `onAsk` runs each time a call starts, before its request is built.
    std::shared_ptr<FixedToken> tokens = std::make_shared<FixedToken>();
    APIClient client = clientOf(server, tokens);
};

} // namespace
} // namespace velmorix::chat
