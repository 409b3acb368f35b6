#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <memory>
#include <optional>

// Named, not unnamed: GCC 12 refuses coroutine frames of templates whose types have internal
// linkage. The definitions are the same in every file that includes them.
namespace velmorix::chat {

// A task's end and result, for tasks that end only after the test has moved time.
template <typename T>
struct Launched
{
    bool ended = false;
    std::optional<T> value;
    std::exception_ptr error;
};

template <typename T>
QCoro::Task<> watch(QCoro::Task<T> task, std::shared_ptr<Launched<T>> out)
{
    try {
        out->value.emplace(co_await std::move(task));
    } catch (...) {
        out->error = std::current_exception();
    }
    out->ended = true;
}

// Starts `task` and returns at its first suspension; the event loop carries it on.
template <typename T>
std::shared_ptr<Launched<T>> launch(QCoro::Task<T> task)
{
    auto out = std::make_shared<Launched<T>>();
    watch(std::move(task), out);
    return out;
}

inline QCoro::Task<bool> endedOf(QCoro::Task<> task)
{
    co_await std::move(task);
    co_return true;
}

// The same for a task of nothing: its value is true once it has ended.
inline std::shared_ptr<Launched<bool>> launch(QCoro::Task<> task)
{
    return launch(endedOf(std::move(task)));
}

} // namespace velmorix::chat
