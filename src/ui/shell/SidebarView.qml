pragma ComponentBehavior: Bound

import QtQuick
import Velmorix.Design
import Velmorix.Kit as Kit
import Velmorix.UI.Shell

// The chat sidebar: new chat and search in the header, the chats in date groups with a context
// menu (pin, delete after confirmation), and the agents kept below the list. Rows change the
// selection through `selectChat` and `selectAgent`; every other effect leaves as a signal.
// Without a search action (`hasSearch` false) the header has the sidebar's own search field,
// which filters the chats by title.
Item {
    id: root

    // The chat rows, grouped by date.
    property SidebarModel model: null
    // {id, name} per agent.
    property var agents: []
    // "chat", "agent", "device", "section" or "" for none.
    property string selectionKind
    property string selectionID
    property bool hasSearch: true
    // The chat whose deletion waits for confirmation: {id, title}, or null.
    property var chatToDelete: null
    // The confirmation, made the first time a deletion is asked for.
    property Kit.ConfirmDialog deleteDialog: null

    signal newChat()
    signal search()
    signal selectChat(string id)
    signal selectAgent(string id)
    signal togglePin(string id)
    signal deleteChat(string id)

    readonly property bool isSearching: root.model ? root.model.isSearching : false

    implicitWidth: Theme.layout.sidebarWidth

    function askToDelete(id) {
        const chat = root.model ? root.model.chat(id) : ({});
        if (chat.id === undefined)
            return;
        root.chatToDelete = { id: chat.id, title: chat.title };
        if (root.deleteDialog === null)
            root.deleteDialog = deleteComponent.createObject(root);
        root.deleteDialog.open();
    }

    Shortcut {
        sequence: "Ctrl+N"
        autoRepeat: false
        enabled: root.visible
        onActivated: root.newChat()
    }

    Kit.SidebarColumn {
        id: column

        anchors.fill: parent
        model: root.model

        header: [
            Kit.SidebarActionRow {
                objectName: "newChatRow"
                title: "Новый чат"
                systemImage: "square.and.pencil"
                shortcut: "Ctrl+N"
                onClicked: root.newChat()

                Kit.HelpTip {
                    text: "Новый чат (Ctrl+N)"
                }
            },
            Kit.SidebarActionRow {
                objectName: "searchRow"
                visible: root.hasSearch
                title: "Поиск"
                systemImage: "magnifyingglass"
                shortcut: "Ctrl+K"
                onClicked: root.search()

                Kit.HelpTip {
                    text: "Поиск по чатам, агентам, проектам и остальному (Ctrl+K)"
                }
            },
            Kit.SidebarSearchField {
                objectName: "sidebarSearch"
                visible: !root.hasSearch
                prompt: "Поиск"
                label: "Поиск по чатам"
                text: root.model ? root.model.query : ""
                onTextChanged: {
                    if (root.model && root.model.query !== text)
                        root.model.query = text;
                }
            }
        ]

        delegate: Item {
            id: row

            required property string key
            required property string kind
            required property string title
            required property string chatID
            required property string agentName
            required property bool isRunning
            required property bool isPinned
            // The row's context menu, once it has been asked for.
            property Kit.Menu contextMenu: null

            readonly property bool isSelected: root.selectionKind === "chat"
                                               && root.selectionID === row.chatID

            objectName: "row:" + row.key
            width: column.rowWidth
            height: row.kind === "group" ? groupLabel.implicitHeight : chatButton.implicitHeight

            Kit.SidebarGroupLabel {
                id: groupLabel

                visible: row.kind === "group"
                width: row.width
                title: row.kind === "group" ? row.title : ""
            }

            Kit.SidebarRow {
                id: chatButton

                visible: row.kind === "chat"
                width: row.width
                isSelected: row.isSelected
                Accessible.name: row.title
                onClicked: root.selectChat(row.chatID)

                contentItem: ChatRow {
                    title: row.title
                    agentName: row.agentName
                    isRunning: row.isRunning
                    isPinned: row.isPinned
                }

                TapHandler {
                    acceptedButtons: Qt.RightButton
                    onTapped: {
                        if (!row.contextMenu)
                            row.contextMenu = contextMenuComponent.createObject(chatButton);
                        row.contextMenu.open();
                    }
                }

                // Made at the first right click: a menu in every row would weigh on the list's
                // first frame for a menu hardly ever opened.
                Component {
                    id: contextMenuComponent

                    Kit.Menu {
                        objectName: "chatMenu"
                        parent: chatButton
                        entries: [{ text: row.isPinned ? "Открепить" : "Закрепить" },
                                  { isDivider: true },
                                  { text: "Удалить…", systemImage: "trash" }]
                        onActivated: index => {
                            if (index === 0)
                                root.togglePin(row.chatID);
                            else if (index === 2)
                                root.askToDelete(row.chatID);
                        }
                    }
                }
            }
        }

        pinned: [
            Kit.SidebarPinnedSection {
                objectName: "agentsSection"
                visible: !root.isSearching && root.agents.length > 0
                title: "Чат с агентом"

                Repeater {
                    model: root.isSearching ? [] : root.agents

                    Kit.SidebarRow {
                        id: agentRow

                        required property var modelData

                        isSelected: root.selectionKind === "agent"
                                    && root.selectionID === agentRow.modelData.id
                        Accessible.name: agentRow.modelData.name
                        onClicked: root.selectAgent(agentRow.modelData.id)

                        contentItem: AgentRow {
                            name: agentRow.modelData.name
                        }
                    }
                }
            }
        ]
    }

    Kit.SidebarNote {
        objectName: "nothingFound"
        visible: root.model ? root.model.showsNothingFound : false
        y: column.list.y + 60
        width: root.width
        text: "Ничего не найдено"
    }

    Component {
        id: deleteComponent

        Kit.ConfirmDialog {
            objectName: "deleteDialog"
            title: "Удалить чат «" + (root.chatToDelete ? root.chatToDelete.title : "") + "»?"
            message: "Чат удалится и из веб-версии. Вернуть его будет нельзя."
            confirmText: "Удалить"
            destructive: true
            onConfirmed: {
                const chat = root.chatToDelete;
                root.chatToDelete = null;
                if (chat)
                    root.deleteChat(chat.id);
            }
            onCancelled: root.chatToDelete = null
        }
    }
}
