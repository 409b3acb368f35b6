#pragma once

namespace velmorix::bench {

// The main window's root view over a stand-in of the app model: what the root view reads of the
// model, with operations that do nothing. SCREEN is replaced by the screen ("launching" or
// "main"), CHATS by the number of chats in the sidebar; the window's `chatPresenter` is the
// open chat's conversation presenter.
constexpr char rootViewWindowQml[] = R"(
    import QtQuick
    import Velmorix.UI.AppModel
    import Velmorix.UI.Shell
    Window { id: window; width: 1180; height: 760; visible: true
        // The open chat's presenter, when there is one.
        property var chatPresenter: null
        QtObject { id: fake
            property string screen: "SCREEN"
            property string signInPhase: "idle"
            property string signInMessage: ""
            property string serverInput: ""
            property bool canSignIn: false
            property string defaultServerHost: "velmorix.example"
            property string selectionKind: "chat"
            property string selectionID: "c7"
            property var selectedSection: ({})
            property bool isChatHostSectionSelected: false
            property bool isSidebarPresented: true
            property bool isInspectorPresented: false
            property string chatTitle: "Новый чат"
            property string emptyTitle: "Добрый день"
            property string alert: ""
            property int pendingRequestCount: 0
            property SectionRegistry sections: SectionRegistry {}
            property SidebarModel sidebar: SidebarModel {}
            property var sidebarAgents: [{ id: "a1", name: "Юрист" }, { id: "a2", name: "Аналитик" }]
            property bool hasAccount: true
            property string accountName: "Анна Петрова"
            property string accountOrganization: "Велмо"
            property string draft: ""
            property var presenter: window.chatPresenter
            property bool isLoadingConversation: presenter ? presenter.isLoading : false
            property bool hasEarlierMessages: presenter ? presenter.hasEarlier : false
            property bool isConversationRunning: presenter ? presenter.isRunning : false
            property string conversationNotice: presenter ? presenter.notice : ""
            property var pendingQuestion: undefined
            property var uploads: null
            property var composer: null
            property var promptSuggestions: []
            function triggerCommand(id) { return true }
            signal selectionChanged()
            function setSelection(kind, id) {}
            Component.onCompleted: {
                const chats = [];
                const hour = 3600 * 1000;
                for (let i = 0; i < CHATS; ++i)
                    chats.push({ id: "c" + i, title: "Чат номер " + i + " о годовом отчёте",
                                 updatedAt: Date.now() - i * 7 * hour, isPinned: i < 3,
                                 isRunning: i % 50 === 0 });
                sidebar.chats = chats;
            }
        }
        RootView { anchors.fill: parent; appModel: fake }
    })";

} // namespace velmorix::bench
