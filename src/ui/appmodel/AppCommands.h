#pragma once

#include <QtCore/QAbstractListModel>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace velmorix::ui {

// The application's commands as the window binds them: one row per command with its id, title,
// key sequence (one command per sequence) and whether it can run now. The owner hands in its
// state as it changes; a triggered command runs only while it is enabled.
class AppCommands : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application's commands are made by the app model.")

public:
    enum Role { IdRole = Qt::UserRole + 1, TitleRole, ShortcutRole, EnabledRole };

    // What the commands' titles and enabling follow.
    struct State
    {
        // The main window shows the signed-in main screen.
        bool isMainScreen = false;
        bool isConversationRunning = false;
        bool isSidebarPresented = true;
        bool isInspectorPresented = false;

        friend bool operator==(const State &, const State &) = default;
    };

    struct Command
    {
        QString id;
        QString title;
        // Portable key sequence text ("Ctrl+Shift+O").
        QString shortcut;
        bool enabled = false;

        friend bool operator==(const Command &, const Command &) = default;
    };

    // What each command does; an action left empty does nothing.
    struct Actions
    {
        std::function<void()> newChat;
        std::function<void()> search;
        std::function<void()> stop;
        std::function<void()> attachFile;
        std::function<void()> toggleSidebar;
        std::function<void()> toggleInspector;
    };

    static constexpr QStringView newChatID = u"newChat";
    static constexpr QStringView searchID = u"search";
    static constexpr QStringView stopID = u"stop";
    static constexpr QStringView attachFileID = u"attachFile";
    static constexpr QStringView toggleSidebarID = u"toggleSidebar";
    static constexpr QStringView toggleInspectorID = u"toggleInspector";

    explicit AppCommands(Actions actions, QObject *parent = nullptr);

    // Every command in menu order, as it stands in `state`.
    static QList<Command> commands(const State &state);

    const State &state() const { return m_state; }
    // Tells the views only about the rows whose title or enabling changed.
    void setState(const State &state);

    // Runs the command when it exists and is enabled; whether it ran.
    Q_INVOKABLE bool trigger(const QString &id);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    const std::function<void()> *action(const QString &id) const;

    Actions m_actions;
    State m_state;
    QList<Command> m_commands;
};

} // namespace velmorix::ui
