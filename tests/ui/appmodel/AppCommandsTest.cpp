#include "ui/appmodel/AppCommands.h"

#include <QtGui/QKeySequence>
#include <QtTest/QSignalSpy>

#include <gtest/gtest.h>

#include <set>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

using State = AppCommands::State;

// Title and enabling of each command, in menu order.
QStringList faces(const QList<AppCommands::Command> &commands)
{
    QStringList list;
    for (const AppCommands::Command &command : commands)
        list.append(command.title + (command.enabled ? u" +"_s : u" -"_s));
    return list;
}

TEST(AppCommandsTest, TitlesAndEnablingFollowTheState)
{
    struct Case
    {
        const char *name;
        State state;
        QStringList faces;
    };
    const Case cases[] = {
        // Only a new chat can be started before the main screen shows.
        {"sign-in screen",
         {false, false, true, false},
         {u"Новый чат +"_s, u"Поиск… -"_s, u"Остановить -"_s, u"Приложить файл… -"_s,
          u"Скрыть боковую панель -"_s, u"Показать ход работы -"_s}},
        {"main screen, idle",
         {true, false, true, false},
         {u"Новый чат +"_s, u"Поиск… +"_s, u"Остановить -"_s, u"Приложить файл… +"_s,
          u"Скрыть боковую панель +"_s, u"Показать ход работы +"_s}},
        {"a reply running, panels flipped",
         {true, true, false, true},
         {u"Новый чат +"_s, u"Поиск… +"_s, u"Остановить +"_s, u"Приложить файл… +"_s,
          u"Показать боковую панель +"_s, u"Скрыть ход работы +"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(faces(AppCommands::commands(c.state)), c.faces) << c.name;
}

TEST(AppCommandsTest, EachCommandHasItsOwnKeySequence)
{
    // Ctrl stands for Command, Alt for Option; the sidebar takes Alt too, since desktops keep
    // Super combinations for themselves.
    const QList<QKeySequence> expected{
        QKeySequence(Qt::CTRL | Qt::Key_N),
        QKeySequence(Qt::CTRL | Qt::Key_K),
        QKeySequence(Qt::CTRL | Qt::Key_Period),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S),
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I),
    };
    QList<QKeySequence> sequences;
    for (const AppCommands::Command &command : AppCommands::commands({}))
        sequences.append(QKeySequence(command.shortcut, QKeySequence::PortableText));
    EXPECT_EQ(sequences, expected);
    // One command per sequence: two shortcuts on one sequence make Qt fire neither.
    const std::set<QKeySequence> distinct(sequences.cbegin(), sequences.cend());
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(sequences.size()));
}

TEST(AppCommandsTest, AStateChangeReportsOnlyTheRowsThatChanged)
{
    struct Case
    {
        const char *name;
        State from;
        State to;
        // Changed rows with the roles that changed.
        QList<std::pair<int, QList<int>>> changes;
    };
    const State signIn{false, false, true, false};
    const State idle{true, false, true, false};
    const Case cases[] = {
        {"same state", idle, idle, {}},
        {"main screen shows",
         signIn,
         idle,
         {{1, {AppCommands::EnabledRole}},
          {3, {AppCommands::EnabledRole}},
          {4, {AppCommands::EnabledRole}},
          {5, {AppCommands::EnabledRole}}}},
        {"a reply starts", idle, {true, true, true, false}, {{2, {AppCommands::EnabledRole}}}},
        {"sidebar hidden", idle, {true, false, false, false}, {{4, {AppCommands::TitleRole}}}},
        {"signed out with the inspector open",
         {true, false, true, true},
         {false, false, true, false},
         {{1, {AppCommands::EnabledRole}},
          {3, {AppCommands::EnabledRole}},
          {4, {AppCommands::EnabledRole}},
          {5, {AppCommands::TitleRole, AppCommands::EnabledRole}}}},
    };
    for (const Case &c : cases) {
        AppCommands commands({});
        commands.setState(c.from);
        QSignalSpy spy(&commands, &QAbstractItemModel::dataChanged);
        commands.setState(c.to);
        QList<std::pair<int, QList<int>>> changes;
        for (const QList<QVariant> &signal : spy) {
            const auto first = signal.at(0).value<QModelIndex>();
            EXPECT_EQ(first, signal.at(1).value<QModelIndex>()) << c.name;
            changes.emplace_back(first.row(), signal.at(2).value<QList<int>>());
        }
        EXPECT_EQ(changes, c.changes) << c.name;
        // The rows read what the state says.
        for (int row = 0; row < commands.rowCount(); ++row) {
            const AppCommands::Command expected = AppCommands::commands(c.to).at(row);
            const QModelIndex index = commands.index(row);
            EXPECT_EQ(index.data(AppCommands::TitleRole).toString(), expected.title) << c.name;
            EXPECT_EQ(index.data(AppCommands::EnabledRole).toBool(), expected.enabled) << c.name;
        }
    }
}

TEST(AppCommandsTest, TriggerRunsOnlyEnabledCommands)
{
    QStringList ran;
    const auto record = [&ran](QString id) { return [&ran, id] { ran.append(id); }; };
    AppCommands commands({record(u"newChat"_s), record(u"search"_s), record(u"stop"_s),
                          record(u"attachFile"_s), record(u"toggleSidebar"_s),
                          record(u"toggleInspector"_s)});
    struct Case
    {
        QString id;
        bool runs;
    };
    // On the sign-in screen with nothing running.
    commands.setState({false, false, true, false});
    for (const Case &c :
         {Case{u"newChat"_s, true}, Case{u"search"_s, false}, Case{u"stop"_s, false},
          Case{u"toggleSidebar"_s, false}, Case{u"NewChat"_s, false}, Case{u""_s, false}})
        EXPECT_EQ(commands.trigger(c.id), c.runs) << c.id.toStdString();
    // On the main screen while a reply runs.
    commands.setState({true, true, true, false});
    for (const Case &c :
         {Case{u"search"_s, true}, Case{u"stop"_s, true}, Case{u"attachFile"_s, true},
          Case{u"toggleSidebar"_s, true}, Case{u"toggleInspector"_s, true}})
        EXPECT_EQ(commands.trigger(c.id), c.runs) << c.id.toStdString();
    EXPECT_EQ(ran, (QStringList{u"newChat"_s, u"search"_s, u"stop"_s, u"attachFile"_s,
                                u"toggleSidebar"_s, u"toggleInspector"_s}));
}

TEST(AppCommandsTest, ACommandWithoutAnActionDoesNotRun)
{
    bool stopped = false;
    AppCommands::Actions actions;
    actions.stop = [&stopped] { stopped = true; };
    AppCommands commands(std::move(actions));
    commands.setState({true, true, true, false});
    EXPECT_FALSE(commands.trigger(u"search"_s));
    EXPECT_TRUE(commands.trigger(u"stop"_s));
    EXPECT_TRUE(stopped);
}

} // namespace
} // namespace velmorix::ui
