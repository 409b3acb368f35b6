#include "ui/shell/SidebarModel.h"

#include <QtCore/QTimeZone>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <chrono>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

const QTimeZone zone("Europe/Berlin");

QDateTime local(int d, int h, int min = 0)
{
    return QDateTime(QDate(2025, 3, d), QTime(h, min), zone);
}

ChatSummary chatAt(const QString &id, const QString &title, const QDateTime &updated,
                   bool pinned = false)
{
    return ChatSummary{.id = id,
                       .title = title,
                       .updatedAt = chat::Instant(std::chrono::duration<double>(
                           double(updated.toMSecsSinceEpoch()) / 1000)),
                       .isPinned = pinned};
}

// A model over a clock the test moves.
class SidebarRows : public ::testing::Test
{
protected:
    QStringList keys() const
    {
        QStringList all;
        for (int row = 0; row < model.rowCount(); ++row)
            all.append(model.data(model.index(row), SidebarModel::KeyRole).toString());
        return all;
    }

    QDateTime now = local(12, 15);
    SidebarModel model{[this] { return now.toUTC(); }, zone};
};

TEST_F(SidebarRows, ListEachGroupLabelBeforeItsChats)
{
    model.setChats({chatAt(u"a"_s, u"Отчёт"_s, local(12, 9)),
                    chatAt(u"b"_s, u"План"_s, local(1, 9), true),
                    chatAt(u"c"_s, u"Письмо"_s, local(11, 9))});
    EXPECT_EQ(keys(), (QStringList{u"group:pinned"_s, u"chat:b"_s, u"group:today"_s, u"chat:a"_s,
                                   u"group:yesterday"_s, u"chat:c"_s}));
    EXPECT_EQ(model.data(model.index(0), SidebarModel::TitleRole), u"Закреплённые"_s);
    EXPECT_EQ(model.data(model.index(0), SidebarModel::KindRole), u"group"_s);
    EXPECT_EQ(model.data(model.index(3), SidebarModel::TitleRole), u"Отчёт"_s);
    EXPECT_EQ(model.data(model.index(3), SidebarModel::KindRole), u"chat"_s);
}

// A chat whose group changes keeps its row: it is moved, never removed and inserted again, so
// its delegate lives on.
TEST_F(SidebarRows, KeepARowThatChangesItsGroup)
{
    model.setChats(
        {chatAt(u"a"_s, u"Отчёт"_s, local(12, 9)), chatAt(u"b"_s, u"План"_s, local(11, 9))});
    const QPersistentModelIndex planRow = model.index(3);
    ASSERT_EQ(planRow.data(SidebarModel::KeyRole), u"chat:b"_s);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

    model.setChats({chatAt(u"a"_s, u"Отчёт"_s, local(12, 9)),
                    chatAt(u"b"_s, u"План на год"_s, local(1, 9), true)});

    EXPECT_EQ(keys(), (QStringList{u"group:pinned"_s, u"chat:b"_s, u"group:today"_s, u"chat:a"_s}));
    ASSERT_TRUE(planRow.isValid());
    EXPECT_EQ(planRow.data(SidebarModel::KeyRole), u"chat:b"_s);
    EXPECT_EQ(planRow.data(SidebarModel::TitleRole), u"План на год"_s);
    EXPECT_EQ(planRow.data(SidebarModel::IsPinnedRole), true);
    // Only the emptied group left and only the new group came.
    ASSERT_EQ(removed.size(), 1);
    ASSERT_EQ(inserted.size(), 1);
}

TEST_F(SidebarRows, RegroupWhenTheNextDayStarts)
{
    now = local(12, 23, 59);
    model.setChats({chatAt(u"a"_s, u"Отчёт"_s, local(12, 9))});
    EXPECT_EQ(keys(), (QStringList{u"group:today"_s, u"chat:a"_s}));
    EXPECT_EQ(model.nextRegrouping(), local(13, 0));

    now = local(13, 0, 1);
    model.regroup();
    EXPECT_EQ(keys(), (QStringList{u"group:yesterday"_s, u"chat:a"_s}));
    EXPECT_EQ(model.nextRegrouping(), local(14, 0));
}

struct QueryCase
{
    const char *name;
    const char16_t *query;
    QStringList keys;
    bool nothingFound;
};

class SidebarQueries : public SidebarRows, public ::testing::WithParamInterface<QueryCase>
{};

TEST_P(SidebarQueries, FilterByTitleTrimmedAndInAnyCase)
{
    ChatSummary withAgent = chatAt(u"b"_s, u"План"_s, local(12, 8));
    // Only titles are searched, never the agent's name.
    withAgent.agentName = u"Агент продаж"_s;
    model.setChats({chatAt(u"a"_s, u"Годовой ОТЧЁТ"_s, local(12, 9)), withAgent,
                    chatAt(u"c"_s, u"отчёт за март"_s, local(1, 9))});
    model.setQuery(QString::fromUtf16(GetParam().query));
    EXPECT_EQ(keys(), GetParam().keys);
    EXPECT_EQ(model.showsNothingFound(), GetParam().nothingFound);
}

INSTANTIATE_TEST_SUITE_P(
    Queries, SidebarQueries,
    ::testing::Values(
        QueryCase{"None",
                  u"",
                  {u"group:today"_s, u"chat:a"_s, u"chat:b"_s, u"group:earlier"_s, u"chat:c"_s},
                  false},
        QueryCase{"OnlySpaces",
                  u" \n ",
                  {u"group:today"_s, u"chat:a"_s, u"chat:b"_s, u"group:earlier"_s, u"chat:c"_s},
                  false},
        QueryCase{"WordInOtherCase",
                  u"  Отчёт ",
                  {u"group:today"_s, u"chat:a"_s, u"group:earlier"_s, u"chat:c"_s},
                  false},
        QueryCase{"Nothing", u"агент", {}, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(SidebarRows, ChatsFromQmlKeepTheirFields)
{
    model.setChatList({QVariantMap{{u"id"_s, u"a"_s},
                                   {u"title"_s, u"Отчёт"_s},
                                   {u"agentName"_s, u"Юрист"_s},
                                   {u"updatedAt"_s, local(12, 9)},
                                   {u"isRunning"_s, true}}});
    ASSERT_EQ(model.chats().size(), 1u);
    const ChatSummary &chat = model.chats().front();
    EXPECT_EQ(chat.agentName, u"Юрист"_s);
    EXPECT_TRUE(chat.isRunning);
    EXPECT_FALSE(chat.isPinned);
    EXPECT_EQ(model.data(model.index(1), SidebarModel::AgentNameRole), u"Юрист"_s);
    EXPECT_EQ(model.chat(u"a"_s).value(u"title"_s), u"Отчёт"_s);
    EXPECT_TRUE(model.chat(u"missing"_s).isEmpty());
}

} // namespace
} // namespace velmorix::ui
