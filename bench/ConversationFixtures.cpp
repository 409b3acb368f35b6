#include "bench/ConversationFixtures.h"

#include "chat/turn/TurnEvent.h"
#include "core/async/Sleep.h"
#include "ui/conversation/ConversationRows.h"

#include <QCoro/QCoroTask>
#include <QtCore/QAbstractItemModel>
#include <QtCore/QCoreApplication>
#include <QtCore/QEventLoop>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmorix::bench {

using namespace chat;

namespace {

QCoro::Task<> markEnded(QCoro::Task<> task, std::shared_ptr<bool> ended)
{
    try {
        co_await task;
    } catch (...) {
    }
    *ended = true;
}

StoredMessage storedMessage(int index)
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

} // namespace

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

void drainEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QEventLoop loop;
    while (loop.processEvents(QEventLoop::AllEvents)) {
    }
}

QCoro::Task<std::vector<ChatInfo>> StoredChats::listChats(std::stop_token)
{
    co_return {};
}

QCoro::Task<QHash<QString, ChatStatus>> StoredChats::chatStatuses(QStringList, std::stop_token)
{
    co_return {};
}

QCoro::Task<ChatHistoryPage> StoredChats::chat(QString id, int limit, std::optional<QString> before,
                                               std::stop_token)
{
    const int end = before ? before->mid(1).toInt() : m_count;
    const int start = std::max(0, end - limit);
    ChatHistoryPage page;
    page.chat.id = id;
    page.chat.title = u"Квартальный отчёт"_s;
    for (int index = start; index < end; ++index)
        page.messages.push_back(storedMessage(index));
    page.hasMore = start > 0;
    if (page.hasMore)
        page.nextCursor = u"m"_s + QString::number(start);
    co_return page;
}

QCoro::Task<> StoredChats::renameChat(QString, QString, std::stop_token)
{
    co_return;
}

QCoro::Task<> StoredChats::deleteChat(QString, std::stop_token)
{
    co_return;
}

QCoro::Task<bool> StoredChats::togglePin(QString, std::stop_token)
{
    co_return false;
}

QCoro::Task<ChatStatus> StoredChats::markViewed(QString, std::stop_token)
{
    co_return {};
}

AsyncStream<TurnFrame> ScriptedTurns::start(TurnRequest)
{
    auto [stream, writer] = AsyncStream<TurnFrame>::create();
    m_writer = writer;
    return std::move(stream);
}

QCoro::Task<CurrentTurn> ScriptedTurns::current(QString, std::stop_token)
{
    co_return {};
}

AsyncStream<TurnFrame> ScriptedTurns::resume(QString, QString)
{
    auto [stream, writer] = AsyncStream<TurnFrame>::create();
    writer.finish();
    return std::move(stream);
}

QCoro::Task<bool> ScriptedTurns::cancel(QString, std::stop_token)
{
    co_return true;
}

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

bool loadEarlierUntil(ConversationModel &model, std::size_t count)
{
    while (model.hasEarlierMessages() && model.messages().size() < count) {
        model.loadEarlier();
        if (!pumpUntil([&model] { return !model.isLoadingEarlier(); }))
            return false;
    }
    return true;
}

ShownChat::ShownChat(int count)
    : chats(std::make_shared<StoredChats>(count)), turns(std::make_shared<ScriptedTurns>()),
      model(openModel(chats, turns))
{
    m_shown = loadFirstPage(*model) && loadEarlierUntil(*model, std::size_t(count)) &&
              model->messages().size() == std::size_t(count);
    QObject::connect(model->messageList(), &QAbstractItemModel::dataChanged, model.get(),
                     [this] { ++m_changes; });
}

ShownChat::~ShownChat()
{
    rows.reset();
    model.reset();
    drainEvents();
}

void ShownChat::showRows(ui::FrameScheduler *frames)
{
    rows = std::make_unique<ui::ConversationRows>(model->messageList(), std::nullopt, frames);
}

bool ShownChat::startReply()
{
    model->send(u"Подготовь подробный отчёт"_s, {});
    return pumpUntil([this] { return turns->writer().has_value(); });
}

bool ShownChat::streamText(const QString &text)
{
    const int before = m_changes;
    turns->writer()->yield(
        TurnFrame{.id = QString::number(m_frames++), .event = TurnEvent{TurnEvent::Text{text}}});
    return pumpUntil([this, before] { return m_changes > before; });
}

bool ShownChat::finishReply()
{
    turns->writer()->yield(
        TurnFrame{.id = QString::number(m_frames++),
                  .event = TurnEvent{TurnEvent::Finished{TurnEnd{TurnEnd::Completed{}}}}});
    turns->writer()->finish();
    return pumpUntil([this] { return !model->isTurnActive(); });
}

void BenchFrames::tick()
{
    if (std::exchange(m_requested, false))
        Q_EMIT frame();
}

namespace {

constexpr qsizetype replyBytes = 1'000'000;

// The mixed reply's i-th section.
QString replySection(int i)
{
    const QString n = QString::number(i);
    return u"## Раздел "_s + n +
           u"\n\nВот что я нашёл по запросу **«отчёт за квартал»**: выручка выросла на "
           u"12,5 %, а расходы снизились. See `report_"_s +
           n + u".pdf` and [the summary](https://example.ru/docs/"_s + n +
           u") for details.\n\n- первый пункт\n- second item\n\n```python\nprint(1)\n"
           u"```\n\n"_s;
}

} // namespace

void forEachReplyPiece(qsizetype pieceSize, const std::function<bool(const QString &)> &take)
{
    QString pending;
    qsizetype bytes = 0;
    for (int i = 0; bytes < replyBytes; ++i) {
        const QString section = replySection(i);
        bytes += section.toUtf8().size();
        pending += section;
        for (; pending.size() >= pieceSize; pending.remove(0, pieceSize)) {
            if (!take(pending.first(pieceSize)))
                return;
        }
    }
    if (!pending.isEmpty())
        take(pending);
}

const QString &longReply()
{
    static const QString reply = [] {
        QString out;
        qsizetype bytes = 0;
        for (int i = 0; bytes < replyBytes; ++i) {
            const QString section = replySection(i);
            bytes += section.toUtf8().size();
            out += section;
        }
        return out;
    }();
    return reply;
}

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

} // namespace velmorix::bench
