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
#include "ui/conversation/ConversationRows.h"
#include "ui/conversation/FrameScheduler.h"

#include <QCoro/QCoroTask>
#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>
#include <QtCore/QString>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>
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

// --- The rows over a streaming reply ------------------------------------------------------------

// Frames made by the benchmark: one per KB of reply.
class BenchFrames : public ui::FrameScheduler
{
public:
    void requestFrame() override { m_requested = true; }
    void tick()
    {
        if (std::exchange(m_requested, false))
            Q_EMIT frame();
    }

private:
    bool m_requested = false;
};

enum class ReplyShape { Mixed, CodeFence, Paragraph };

constexpr qsizetype rowsDeltaSize = 4;
constexpr qsizetype rowsFrameEvery = 1024;

// About 1 MB of reply: the mixed reply above, one code fence, or one paragraph of many lines.
const QString &shapedReply(ReplyShape shape)
{
    static const QString code = [] {
        QString out = u"```python\n"_s;
        for (int i = 0; out.size() < 1'000'000; ++i) {
            out += u"    total_"_s + QString::number(i) + u" = compute(values, step="_s +
                   QString::number(i) + u")\n"_s;
        }
        return out;
    }();
    static const QString paragraph = [] {
        QString out;
        for (int i = 0; out.size() < 1'000'000; ++i) {
            out += u"Sentence "_s + QString::number(i) +
                   u" of a long answer that goes on, with a few more words on each line.\n"_s;
        }
        return out;
    }();
    switch (shape) {
    case ReplyShape::CodeFence:
        return code;
    case ReplyShape::Paragraph:
        return paragraph;
    case ReplyShape::Mixed:
        break;
    }
    return longReply();
}

struct RowsStreamTimes
{
    double firstTenth = 0;
    double lastTenth = 0;
    double perDelta = 0;
    // The rows' own work per frame in the first and the last tenth.
    double frameFirstTenth = 0;
    double frameLastTenth = 0;
    bool ok = false;
};

// A reply of the shape streamed in 4-character deltas into a conversation that shows 1,000
// messages, with the rows over it (a frame per KB) or without them.
RowsStreamTimes streamIntoRows(ReplyShape shape, bool withRows)
{
    using Clock = std::chrono::steady_clock;
    RowsStreamTimes times;
    const auto chats = std::make_shared<StoredChats>(1'000);
    const auto turns = std::make_shared<ScriptedTurns>();
    auto model = openModel(chats, turns);
    if (!loadFirstPage(*model) || !loadEarlierUntil(*model, 1'000))
        return times;
    BenchFrames frames;
    std::unique_ptr<ui::ConversationRows> rows;
    if (withRows)
        rows = std::make_unique<ui::ConversationRows>(model->messageList(), std::nullopt, &frames);
    model->send(u"Подготовь подробный отчёт"_s, {});
    if (!pumpUntil([&turns] { return turns->writer().has_value(); }))
        return times;

    int changes = 0;
    QObject::connect(model->messageList(), &QAbstractItemModel::dataChanged, model.get(),
                     [&changes] { ++changes; });
    const QString &reply = shapedReply(shape);
    const qsizetype deltas = reply.size() / rowsDeltaSize;
    const qsizetype tenth = deltas / 10;
    Clock::duration first{};
    Clock::duration last{};
    Clock::duration all{};
    Clock::duration framesFirst{};
    Clock::duration framesLast{};
    qsizetype frameCount = 0;
    for (qsizetype index = 0; index < deltas; ++index) {
        const int before = changes;
        const Clock::time_point start = Clock::now();
        turns->writer()->yield(TurnFrame{
            .id = QString::number(index),
            .event = TurnEvent{TurnEvent::Text{reply.mid(index * rowsDeltaSize, rowsDeltaSize)}}});
        if (!pumpUntil([&changes, before] { return changes > before; }))
            return times;
        if ((index + 1) % (rowsFrameEvery / rowsDeltaSize) == 0) {
            const Clock::time_point frame = Clock::now();
            frames.tick();
            const Clock::duration framed = Clock::now() - frame;
            if (index < tenth) {
                framesFirst += framed;
                ++frameCount;
            } else if (index >= deltas - tenth) {
                framesLast += framed;
            }
        }
        const Clock::duration spent = Clock::now() - start;
        all += spent;
        if (index < tenth)
            first += spent;
        else if (index >= deltas - tenth)
            last += spent;
    }
    if (rows) {
        // The rows grown delta by delta are the rows a whole parse gives.
        frames.tick();
        const ui::ConversationRows whole(model->messageList(), std::nullopt, nullptr);
        if (rows->list()->rows() != whole.list()->rows())
            return times;
    }
    rows.reset();
    model.reset();
    drainEvents();
    times.firstTenth = std::chrono::duration<double>(first).count() / double(tenth);
    times.lastTenth = std::chrono::duration<double>(last).count() / double(tenth);
    times.perDelta = std::chrono::duration<double>(all).count() / double(deltas);
    times.frameFirstTenth = std::chrono::duration<double>(framesFirst).count() /
                            double(std::max<qsizetype>(frameCount, 1));
    times.frameLastTenth = std::chrono::duration<double>(framesLast).count() /
                           double(std::max<qsizetype>(frameCount, 1));
    times.ok = true;
    return times;
}

// Each stream runs once; the benchmarks below report its parts.
const RowsStreamTimes &rowsStreamTimes(ReplyShape shape, bool withRows)
{
    static std::map<std::pair<ReplyShape, bool>, RowsStreamTimes> measured;
    const auto key = std::make_pair(shape, withRows);
    if (!measured.contains(key))
        measured[key] = streamIntoRows(shape, withRows);
    return measured[key];
}

void BM_RowsStream(benchmark::State &state, ReplyShape shape, bool withRows,
                   double RowsStreamTimes::*part)
{
    ensureApplication();
    const RowsStreamTimes &times = rowsStreamTimes(shape, withRows);
    for (auto _ : state) {
        if (!times.ok) {
            state.SkipWithError("the reply did not stream, or its rows differ from a whole parse");
            return;
        }
        state.SetIterationTime(times.*part);
    }
    state.counters["deltas"] = double(shapedReply(shape).size() / rowsDeltaSize);
    if (withRows) {
        state.counters["us/frame first"] = times.frameFirstTenth * 1e6;
        state.counters["us/frame last"] = times.frameLastTenth * 1e6;
    }
}

#define VELMORIX_ROWS_STREAM(name, shape)                                                          \
    BENCHMARK_CAPTURE(BM_RowsStream, name##_first, shape, true, &RowsStreamTimes::firstTenth)      \
        ->UseManualTime()                                                                          \
        ->Iterations(1)                                                                            \
        ->Unit(benchmark::kMicrosecond);                                                           \
    BENCHMARK_CAPTURE(BM_RowsStream, name##_last, shape, true, &RowsStreamTimes::lastTenth)        \
        ->UseManualTime()                                                                          \
        ->Iterations(1)                                                                            \
        ->Unit(benchmark::kMicrosecond);                                                           \
    BENCHMARK_CAPTURE(BM_RowsStream, name##_rows, shape, true, &RowsStreamTimes::perDelta)         \
        ->UseManualTime()                                                                          \
        ->Iterations(1)                                                                            \
        ->Unit(benchmark::kMicrosecond);                                                           \
    BENCHMARK_CAPTURE(BM_RowsStream, name##_bare, shape, false, &RowsStreamTimes::perDelta)        \
        ->UseManualTime()                                                                          \
        ->Iterations(1)                                                                            \
        ->Unit(benchmark::kMicrosecond)

VELMORIX_ROWS_STREAM(mixed, ReplyShape::Mixed);
VELMORIX_ROWS_STREAM(code_fence, ReplyShape::CodeFence);
VELMORIX_ROWS_STREAM(paragraph, ReplyShape::Paragraph);

} // namespace
} // namespace velmorix::chat
