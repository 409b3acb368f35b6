#pragma once

#include "chat/conversation/ConversationModel.h"
#include "chat/library/ChatsService.h"
#include "chat/turn/TurnService.h"
#include "core/json/JSONValue.h"
#include "tests/chat/turn/TurnServiceTesting.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/FakeSleeper.h"
#include "tests/support/ScriptedReply.h"
#include "tests/support/ServerDouble.h"

#include <QtCore/QAbstractItemModel>
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// A conversation against the server double: the live chats and turn services over one client.

namespace velmorix::chat {
// Private to each test file.
namespace {

const QString chatID = QStringLiteral("c1");
const QString chatPath = QStringLiteral("/api/v1/chats/c1");
const QString turnPath = QStringLiteral("/api/chat/agent");
const QString currentPath = QStringLiteral("/api/chat/agent/c1/current");
const QString resumePath = QStringLiteral("/api/chat/agent/c1/resume");
const QString cancelPath = QStringLiteral("/api/chat/agent/c1/cancel");

QByteArray quoted(const QString &text)
{
    return JSONValue(text).encode();
}

// A stored history of `count` messages m0…m(count-1), users and assistants in turn, served
// page by page from the newest end as the server does.
class StoredHistory
{
public:
    int count = 0;
    QString title = QStringLiteral("Чат");

    static QByteArray message(int index)
    {
        const QByteArray role = index % 2 == 0 ? "user" : "assistant";
        return R"({"id":"m)" + QByteArray::number(index) + R"(","role":")" + role +
               R"(","content":"Сообщение )" + QByteArray::number(index) + R"("})";
    }

    ScriptedReply page(const RecordedRequest &request) const
    {
        int end = count;
        int limit = 15;
        for (const auto &[name, value] : request.queryItems) {
            if (name == u"before")
                end = value.mid(1).toInt();
            if (name == u"messages_limit")
                limit = value.toInt();
        }
        const int start = std::max(0, end - limit);
        QByteArrayList messages;
        for (int index = start; index < end; ++index)
            messages.append(message(index));
        QByteArray body = R"({"id":"c1","title":)" + quoted(title) + R"(,"chat":{"messages":[)" +
                          messages.join(',') + R"(],"has_more":)" + (start > 0 ? "true" : "false");
        if (start > 0)
            body += R"(,"next_cursor":"m)" + QByteArray::number(start) + '"';
        return ScriptedReply::json(200, body + "}}");
    }
};

// One event of a turn's stream given as its JSON data.
SseEvent dataEvent(const QByteArray &json, std::optional<QByteArray> id = std::nullopt)
{
    return SseEvent{.data = json, .id = std::move(id)};
}

[[maybe_unused]] SseEvent textDelta(const QString &text,
                                    std::optional<QByteArray> id = std::nullopt)
{
    return dataEvent(R"({"choices":[{"delta":{"content":)" + quoted(text) + "}}]}", std::move(id));
}

// What a list model told its views, row by row.
class RowChanges
{
public:
    explicit RowChanges(QAbstractItemModel *model)
    {
        m_connections = {
            QObject::connect(model, &QAbstractItemModel::rowsInserted, model,
                             [this](const QModelIndex &, int first, int last) {
                                 inserted.push_back({first, last});
                             }),
            QObject::connect(model, &QAbstractItemModel::rowsRemoved, model,
                             [this](const QModelIndex &, int first, int last) {
                                 removed.push_back({first, last});
                             }),
            QObject::connect(model, &QAbstractItemModel::modelReset, model, [this] { ++resets; }),
            QObject::connect(model, &QAbstractItemModel::dataChanged, model,
                             [this](const QModelIndex &from, const QModelIndex &to) {
                                 changed.push_back({from.row(), to.row()});
                             }),
        };
    }
    ~RowChanges()
    {
        for (const QMetaObject::Connection &connection : m_connections)
            QObject::disconnect(connection);
    }
    RowChanges(const RowChanges &) = delete;
    RowChanges &operator=(const RowChanges &) = delete;

    std::vector<std::pair<int, int>> inserted;
    std::vector<std::pair<int, int>> removed;
    std::vector<std::pair<int, int>> changed;
    int resets = 0;

private:
    std::vector<QMetaObject::Connection> m_connections;
};

class ConversationFixture : public ::testing::Test
{
protected:
    ConversationFixture()
    {
        server.on("GET", chatPath).handle([this](const RecordedRequest &request) {
            return history.page(request);
        });
        server.on("GET", currentPath).reply(ScriptedReply::json(200, R"({"status":"done"})"));
        server.on("POST", cancelPath).reply(ScriptedReply::json(200, R"({"status":true})"));
        server.on("POST", chatPath).reply(ScriptedReply::json(200, "{}"));
    }

    std::unique_ptr<ConversationModel> makeModel(bool isNew = false, bool needsTitle = false,
                                                 SendContext context = {})
    {
        auto model = std::make_unique<ConversationModel>(
            chatID, chats, turns, std::move(context),
            ConversationOptions{.isNew = isNew, .needsTitle = needsTitle}, ReconnectPolicy{},
            sleeper.sleeper());
        model->setOnSignal(
            [this](const ConversationSignal &signal) { received.push_back(signal); });
        return model;
    }

    // A model with the stored history shown and no turn running.
    std::unique_ptr<ConversationModel> loadedModel()
    {
        auto model = makeModel();
        model->load();
        runToEnd(model->loadFinished({}));
        return model;
    }

    QStringList shownIDs(const ConversationModel &model) const
    {
        QStringList ids;
        for (const ChatMessage &message : model.messages())
            ids.append(message.id);
        return ids;
    }

    // The body of the n-th turn request.
    JSONValue turnBody(qsizetype index = 0) const
    {
        const auto posts = server.requestsTo(turnPath);
        if (index >= posts.size())
            return {};
        return JSONValue::parseData(posts[index].body);
    }

    ServerDouble server;
    StoredHistory history;
    FakeSleeper sleeper;
    std::shared_ptr<ChatsService> chats = std::make_shared<ChatsService>(clientOf(server));
    std::shared_ptr<TurnService> turns = std::make_shared<TurnService>(clientOf(server));
    std::vector<ConversationSignal> received;
};

} // namespace
} // namespace velmorix::chat
