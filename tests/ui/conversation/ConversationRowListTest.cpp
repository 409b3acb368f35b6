#include "ui/conversation/ConversationRowList.h"

#include <QtTest/QAbstractItemModelTester>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

ConversationRow row(const QString &key, const QString &text = {})
{
    ConversationRow value;
    value.key = key;
    value.text = text;
    return value;
}

std::vector<ConversationRow> rows(std::initializer_list<const char *> keys)
{
    std::vector<ConversationRow> values;
    for (const char *key : keys)
        values.push_back(row(QString::fromLatin1(key)));
    return values;
}

QStringList keys(const ConversationRowList &list)
{
    QStringList values;
    for (const ConversationRow &value : list.rows())
        values.append(value.key);
    return values;
}

struct Spies
{
    explicit Spies(ConversationRowList &list)
        : inserted(&list, &QAbstractItemModel::rowsInserted),
          removed(&list, &QAbstractItemModel::rowsRemoved),
          changed(&list, &QAbstractItemModel::dataChanged),
          reset(&list, &QAbstractItemModel::modelReset)
    {}

    QSignalSpy inserted;
    QSignalSpy removed;
    QSignalSpy changed;
    QSignalSpy reset;
};

TEST(ConversationRowListTest, RowsPutInFrontAreInsertedAtTheTopAndTheRestStayUntold)
{
    ConversationRowList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    list.assign(rows({"m3/user", "m4/p0"}));
    Spies spies(list);

    EXPECT_TRUE(list.replaceRange(0, 0, rows({"m1/user", "m2/p0"})));

    EXPECT_EQ(keys(list), (QStringList{u"m1/user"_s, u"m2/p0"_s, u"m3/user"_s, u"m4/p0"_s}));
    ASSERT_EQ(spies.inserted.size(), 1);
    EXPECT_EQ(spies.inserted.at(0).at(1).toInt(), 0);
    EXPECT_EQ(spies.inserted.at(0).at(2).toInt(), 1);
    EXPECT_EQ(spies.changed.size(), 0);
    EXPECT_EQ(spies.removed.size(), 0);
    EXPECT_EQ(spies.reset.size(), 0);
}

TEST(ConversationRowListTest, AGrowingMessageTellsOnlyItsChangedAndNewRows)
{
    ConversationRowList list;
    QAbstractItemModelTester tester(&list, QAbstractItemModelTester::FailureReportingMode::Fatal);
    std::vector<ConversationRow> before = rows({"m1/user", "m2/p0", "m2/p1", "m2/tail"});
    list.assign(before);
    Spies spies(list);

    // The message's rows are 1..3: its first block stays, its second grows, a third block comes
    // before the tail.
    std::vector<ConversationRow> message{row(u"m2/p0"_s), row(u"m2/p1"_s, u"more"_s),
                                         row(u"m2/p2"_s), row(u"m2/tail"_s)};
    EXPECT_TRUE(list.replaceRange(1, 3, message));

    EXPECT_EQ(keys(list),
              (QStringList{u"m1/user"_s, u"m2/p0"_s, u"m2/p1"_s, u"m2/p2"_s, u"m2/tail"_s}));
    ASSERT_EQ(spies.changed.size(), 1);
    EXPECT_EQ(spies.changed.at(0).at(0).value<QModelIndex>().row(), 2);
    EXPECT_EQ(spies.removed.size(), 1);
    EXPECT_EQ(spies.inserted.size(), 1);
    EXPECT_EQ(spies.reset.size(), 0);
    EXPECT_EQ(list.data(list.index(2), ConversationRowList::TextRole).toString(), u"more"_s);
}

TEST(ConversationRowListTest, EqualRowsChangeNothing)
{
    ConversationRowList list;
    list.assign(rows({"a", "b"}));
    Spies spies(list);

    EXPECT_FALSE(list.assign(rows({"a", "b"})));

    EXPECT_EQ(spies.changed.size() + spies.inserted.size() + spies.removed.size(), 0);
}

TEST(ConversationRowListTest, RolesReachQmlByName)
{
    ConversationRowList list;
    ConversationRow value = row(u"m/tail"_s);
    value.kind = ConversationRow::Kind::Tail;
    value.footnote = u"Остановлено"_s;
    value.actions = {ActionSummary{.id = u"x"_s, .state = ActionSummary::State::Done},
                     ActionSummary{.id = u"x"_s, .state = ActionSummary::State::Failed}};
    list.assign({value});

    const QModelIndex at = list.index(0);
    EXPECT_EQ(list.data(at, ConversationRowList::KindRole).toString(), u"tail"_s);
    EXPECT_TRUE(list.data(at, ConversationRowList::HasFootnoteRole).toBool());
    const QVariantList actions = list.data(at, ConversationRowList::ActionsRole).toList();
    ASSERT_EQ(actions.size(), 2);
    // A repeated id still gives two keys, so a keyed repeater shows both.
    EXPECT_NE(actions.at(0).toMap().value(u"key"_s), actions.at(1).toMap().value(u"key"_s));
    EXPECT_EQ(actions.at(1).toMap().value(u"state"_s).toString(), u"failed"_s);
    EXPECT_TRUE(list.roleNames().values().contains("showsCopy"));
}

} // namespace
} // namespace velmorix::ui
