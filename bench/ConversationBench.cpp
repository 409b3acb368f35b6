#include "bench/BenchApplication.h"
#include "chat/content/MessageContent.h"
#include "chat/conversation/ConversationModel.h"
#include "chat/library/ChatsServicing.h"
#include "chat/turn/CurrentTurn.h"
#include "chat/turn/TurnEvent.h"
#include "chat/turn/TurnFrame.h"
#include "chat/turn/TurnServicing.h"
#include "core/async/AsyncStream.h"
#include "core/async/Sleep.h"

#include <QCoro/QCoroTask>
#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::chat {
namespace {

using bench::ensureApplication;

const QString benchChatID = u"c1"_s;
// Characters per streamed delta: a few tokens, as models send them.
constexpr qsizetype streamDeltaSize = 16;

// Runs the event loop until `done()` holds; false when it stopped making progress.
bool pumpUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    for (int idle = 0; !done();) {
        if (loop.processEvents(QEventLoop::AllEvents))
            idle = 0;
        else if (++idle > 10'000)
            return false;
    }
    return true;
}

QCoro::Task<> markEnded(QCoro::Task<> task, std::shared_ptr<bool> ended)
{
    try {
        co_await task;
    } catch (...) {
    }
    *ended = true;
}

// A stored history of `count` messages m0…m(count-1), users and assistants in turn, paged from
// the newest end as the server pages it.
class StoredChats final : public ChatsServicing
{
public:
    explicit StoredChats(int count) : m_count(count) {}

    QCoro::Task<std::vector<ChatInfo>> listChats(std::stop_token) override { co_return {}; }
    QCoro::Task<QHash<QString, ChatStatus>> chatStatuses(QStringList, std::stop_token) override
    {
        co_return {};
    }
    QCoro::Task<ChatHistoryPage> chat(QString id, int limit, std::optional<QString> before,
                                      std::stop_token) override
    {
        const int end = before ? before->mid(1).toInt() : m_count;
        const int start = std::max(0, end - limit);
        ChatHistoryPage page;
        page.chat.id = id;
        page.chat.title = u"Квартальный отчёт"_s;
        for (int index = start; index < end; ++index)
            page.messages.push_back(message(index));
        page.hasMore = start > 0;
        if (page.hasMore)
            page.nextCursor = u"m"_s + QString::number(start);
        co_return page;
    }
    QCoro::Task<> renameChat(QString, QString, std::stop_token) override { co_return; }
    QCoro::Task<> deleteChat(QString, std::stop_token) override { co_return; }
    QCoro::Task<bool> togglePin(QString, std::stop_token) override { co_return false; }
    QCoro::Task<ChatStatus> markViewed(QString, std::stop_token) override { co_return {}; }

private:
    static StoredMessage message(int index)
    {
        StoredMessage stored;
        stored.id = u"m"_s + QString::number(index);
        stored.role = index % 2 == 0 ? StoredMessage::Role::User : StoredMessage::Role::Assistant;
        stored.content = stored.role == StoredMessage::Role::User
                             ? u"Вопрос номер "_s + QString::number(index) + u": что с отчётом?"_s
                             : u"Ответ "_s + QString::number(index) +
                                   u": выручка выросла на 12,5 %, см. [сводку]"
                                   u"(https://example.ru/docs). **Итог** — рост продолжится."_s;
        return stored;
    }

    int m_count;
};

// The turn endpoint played in memory: a posted turn's frames are whatever the benchmark writes.
class ScriptedTurns final : public TurnServicing
{
public:
    AsyncStream<TurnFrame> start(TurnRequest) override
    {
        auto [stream, writer] = AsyncStream<TurnFrame>::create();
        m_writer = writer;
        return std::move(stream);
    }
    QCoro::Task<CurrentTurn> current(QString, std::stop_token) override { co_return {}; }
    AsyncStream<TurnFrame> resume(QString, QString) override
    {
        auto [stream, writer] = AsyncStream<TurnFrame>::create();
        writer.finish();
        return std::move(stream);
    }
    QCoro::Task<bool> cancel(QString, std::stop_token) override { co_return true; }

    const std::optional<StreamWriter<TurnFrame>> &writer() const { return m_writer; }

private:
    std::optional<StreamWriter<TurnFrame>> m_writer;
};

std::unique_ptr<ConversationModel> openModel(const std::shared_ptr<StoredChats> &chats,
                                             const std::shared_ptr<ScriptedTurns> &turns)
{
    return std::make_unique<ConversationModel>(benchChatID, chats, turns, SendContext{},
                                               ConversationOptions{}, ReconnectPolicy{},
                                               liveSleeper());
}

bool loadFirstPage(ConversationModel &model)
{
    model.load();
    const auto ended = std::make_shared<bool>(false);
    markEnded(model.loadFinished({}), ended);
    return pumpUntil([&ended] { return *ended; });
}

// Pages back until at least `count` messages are shown or none are left.
bool loadEarlierUntil(ConversationModel &model, std::size_t count)
{
    while (model.hasEarlierMessages() && model.messages().size() < count) {
        model.loadEarlier();
        if (!pumpUntil([&model] { return !model.isLoadingEarlier(); }))
            return false;
    }
    return true;
}

// Lets the coroutines of a model just destroyed wind down.
void drainEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QEventLoop loop;
    while (loop.processEvents(QEventLoop::AllEvents)) {
    }
}

// Paging a stored history of 2,000 messages into an open conversation, page by page.
void BM_ConversationPageHistory(benchmark::State &state)
{
    ensureApplication();
    constexpr int stored = 2'000;
    const auto chats = std::make_shared<StoredChats>(stored);
    const auto turns = std::make_shared<ScriptedTurns>();
    for (auto _ : state) {
        auto model = openModel(chats, turns);
        if (!loadFirstPage(*model) || !loadEarlierUntil(*model, stored) ||
            model->messages().size() != std::size_t(stored)) {
            state.SkipWithError("the history did not load");
            return;
        }
        model.reset();
        state.PauseTiming();
        drainEvents();
        state.ResumeTiming();
    }
    const double pages = double(stored) / ConversationModel::historyPageSize;
    state.counters["pages"] = pages;
    state.counters["s/page"] =
        benchmark::Counter(pages * double(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ConversationPageHistory)->Unit(benchmark::kMillisecond);

// About 1 MB of reply text: Russian and English prose with Markdown and web links.
const QString &longReply()
{
    static const QString reply = [] {
        QString out;
        qsizetype bytes = 0;
        for (int i = 0; bytes < 1'000'000; ++i) {
            const QString n = QString::number(i);
            const QString section =
                u"## Раздел "_s + n +
                u"\n\nВот что я нашёл по запросу **«отчёт за квартал»**: выручка выросла на "
                u"12,5 %, а расходы снизились. See `report_"_s +
                n + u".pdf` and [the summary](https://example.ru/docs/"_s + n +
                u") for details.\n\n- первый пункт\n- second item\n\n```python\nprint(1)\n"
                u"```\n\n"_s;
            bytes += section.toUtf8().size();
            out += section;
        }
        return out;
    }();
    return reply;
}

// Time per delta of the first and the last tenth of a 1 MB reply streamed in small deltas into
// a conversation that shows 1,000 messages.
struct StreamTimes
{
    double firstTenth = 0;
    double lastTenth = 0;
    bool ok = false;
};

StreamTimes streamLongReply()
{
    using Clock = std::chrono::steady_clock;
    StreamTimes times;
    const auto chats = std::make_shared<StoredChats>(1'000);
    const auto turns = std::make_shared<ScriptedTurns>();
    auto model = openModel(chats, turns);
    if (!loadFirstPage(*model) || !loadEarlierUntil(*model, 1'000))
        return times;
    model->send(u"Подготовь подробный отчёт"_s, {});
    if (!pumpUntil([&turns] { return turns->writer().has_value(); }))
        return times;

    int changes = 0;
    QObject::connect(model->messageList(), &QAbstractItemModel::dataChanged, model.get(),
                     [&changes] { ++changes; });
    const QString &reply = longReply();
    const qsizetype deltas = reply.size() / streamDeltaSize;
    const qsizetype tenth = deltas / 10;
    Clock::duration first{};
    Clock::duration last{};
    for (qsizetype index = 0; index < deltas; ++index) {
        const int before = changes;
        const Clock::time_point start = Clock::now();
        turns->writer()->yield(TurnFrame{.id = QString::number(index),
                                         .event = TurnEvent{TurnEvent::Text{reply.mid(
                                             index * streamDeltaSize, streamDeltaSize)}}});
        if (!pumpUntil([&changes, before] { return changes > before; }))
            return times;
        const Clock::duration spent = Clock::now() - start;
        if (index < tenth)
            first += spent;
        else if (index >= deltas - tenth)
            last += spent;
    }
    const QString streamed = reply.left(deltas * streamDeltaSize);
    const ChatMessage &shown = model->messages().back();
    if (model->rawContent(shown.id) != streamed ||
        shown.text != MessageContent::parsing(streamed, true).text)
        return times;
    model.reset();
    drainEvents();
    times.firstTenth = std::chrono::duration<double>(first).count() / double(tenth);
    times.lastTenth = std::chrono::duration<double>(last).count() / double(tenth);
    times.ok = true;
    return times;
}

void reportTenth(benchmark::State &state, double StreamTimes::*tenth)
{
    ensureApplication();
    for (auto _ : state) {
        const StreamTimes times = streamLongReply();
        if (!times.ok) {
            state.SkipWithError("the reply did not stream");
            return;
        }
        state.SetIterationTime(times.*tenth);
    }
    state.counters["deltas"] = double(longReply().size() / streamDeltaSize);
}

// The two tenths are timed in separate runs, so that the ratio printed at the end compares them.
void BM_ConversationStreamFirstTenth(benchmark::State &state)
{
    reportTenth(state, &StreamTimes::firstTenth);
}
void BM_ConversationStreamLastTenth(benchmark::State &state)
{
    reportTenth(state, &StreamTimes::lastTenth);
}
BENCHMARK(BM_ConversationStreamFirstTenth)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ConversationStreamLastTenth)
    ->UseManualTime()
    ->Iterations(2)
    ->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace velmorix::chat
