import QtQuick
import QtQuick.Templates as T
import Velmorix.Design
import Velmorix.UI.Composer
import Velmorix.UI.Conversation
import Velmorix.UI.Shell
import Velmorix.UI.Voice

// The main window's content over the app model: the welcome screen while launching, the sign-in
// screen, or the main window with its rail, sidebar, detail column and inspector; the window's
// commands (Ctrl+K, Ctrl+., Ctrl+Alt+S, Ctrl+Alt+I, Ctrl+,), each bound once here; the alert;
// and the reactions to the model's changes. Every user action goes to an operation of the model.
Item {
    id: root

    // The AppModel, or an object with the same properties and functions.
    property var appModel: null
    // The suite of the sidebar's width; the standard one unless set.
    property string sidebarSuiteName: "ru.velmorix.mac"

    // "launching", "signIn" or "main".
    readonly property string screen: root.appModel ? String(root.appModel.screen) : "launching"
    readonly property var selectedSection: root.appModel ? root.appModel.selectedSection : ({})
    readonly property bool hasSection: root.selectedSection !== undefined
                                       && root.selectedSection !== null
                                       && root.selectedSection.id !== undefined
    readonly property bool isMain: root.screen === "main"
    // The session's voice entry; none before sign-in.
    readonly property ComposerVoice voice: root.appModel && root.appModel.voice
                                           ? root.appModel.voice : null

    implicitWidth: 880
    implicitHeight: 560

    function toggleSidebar() {
        root.appModel.isSidebarPresented = !root.appModel.isSidebarPresented;
    }

    function toggleInspector() {
        root.appModel.isInspectorPresented = !root.appModel.isInspectorPresented;
    }

    // The app's commands, each sequence bound once here (Ctrl+N belongs to the sidebar); the
    // model decides whether a command runs.
    Shortcut {
        sequence: "Ctrl+K"
        autoRepeat: false
        enabled: root.isMain
        onActivated: root.appModel.triggerCommand("search")
    }

    Shortcut {
        sequence: "Ctrl+."
        autoRepeat: false
        enabled: root.isMain
        onActivated: root.appModel.triggerCommand("stop")
    }

    Shortcut {
        sequence: "Ctrl+Shift+O"
        autoRepeat: false
        enabled: root.isMain
        onActivated: root.appModel.triggerCommand("attachFile")
    }

    Shortcut {
        sequence: "Ctrl+Alt+S"
        autoRepeat: false
        enabled: root.isMain
        onActivated: root.appModel.triggerCommand("toggleSidebar")
    }

    Shortcut {
        sequence: "Ctrl+Alt+I"
        autoRepeat: false
        enabled: root.isMain
        onActivated: root.appModel.triggerCommand("toggleInspector")
    }

    Shortcut {
        sequence: "Ctrl+,"
        autoRepeat: false
        enabled: root.appModel !== null
        onActivated: root.appModel.openSettings()
    }

    // The composer's choices for a model that assembles none of its own.
    ComposerContextStore {
        id: composerContext
    }

    Connections {
        target: root.appModel
        ignoreUnknownSignals: true

        // Waiting requests open the inspector; none left leaves it as the user put it.
        function onPendingRequestCountChanged() {
            if (root.appModel.pendingRequestCount >= 1)
                root.appModel.isInspectorPresented = true;
        }

        // A device's row leads to the settings window and leaves no selection.
        function onSelectionChanged() {
            if (root.appModel.selectionKind === "device") {
                root.appModel.openSettings();
                root.appModel.setSelection("", "");
            }
        }
    }

    WelcomeView {
        objectName: "welcomeView"
        anchors.fill: parent
        visible: root.screen === "launching"
    }

    // The screens are made by loaders, so that only the shown one exists. Qt 6.4's Loader refuses
    // bound components, so they reach this file's ids through its context, which the linter
    // cannot follow.
    // qmllint disable unqualified
    Loader {
        objectName: "signInLoader"
        anchors.fill: parent
        // Made afresh each time, so the address field starts closed.
        active: root.screen === "signIn"

        sourceComponent: SignInView {
            objectName: "signInView"
            phase: String(root.appModel.signInPhase)
            message: String(root.appModel.signInMessage)
            serverAddress: root.appModel.serverInput
            isAddressValid: root.appModel.canSignIn
            defaultHost: root.appModel.defaultServerHost
            onServerAddressEdited: text => root.appModel.serverInput = text
            onSignIn: root.appModel.signIn()
            onCancel: root.appModel.cancelSignIn()
        }
    }

    Loader {
        objectName: "mainLoader"
        anchors.fill: parent
        active: root.isMain

        sourceComponent: MainWindowView {
            objectName: "mainWindow"
            sidebarSuiteName: root.sidebarSuiteName
            title: root.appModel.chatTitle
            hasSidebar: !root.hasSection || root.appModel.sections.sectionHasSidebar(
                            root.selectedSection.id)
            isSidebarPresented: root.appModel.isSidebarPresented
            isInspectorPresented: root.appModel.isInspectorPresented
            pendingRequests: root.appModel.pendingRequestCount
            hasInspector: !root.hasSection || root.appModel.isChatHostSectionSelected
            onToggleSidebar: root.toggleSidebar()
            onToggleInspector: root.toggleInspector()

            rail: RailView {
                anchors.fill: parent
                sections: root.appModel.sections.availableSections
                selectionKind: root.appModel.selectionKind
                selectionID: root.appModel.selectionID
                hasAccount: root.appModel.hasAccount
                accountName: root.appModel.accountName
                accountOrganization: root.appModel.accountOrganization
                onHome: root.appModel.goHome()
                onSelectSection: id => root.appModel.select("section", id)
                onOpenSettings: root.appModel.openSettings()
                onSignOut: root.appModel.signOut()
            }

            sidebar: Column {
                anchors.fill: parent

                SidebarBrandRow {
                    width: parent.width
                    onHome: root.appModel.startNewChat()
                }

                SectionSidebarHost {
                    objectName: "sectionSidebarHost"
                    visible: root.hasSection
                    width: parent.width
                    height: parent.height - y
                    section: root.selectedSection
                    registry: root.appModel.sections
                    onTapped: root.appModel.closeSectionChat()
                }

                SidebarView {
                    objectName: "sidebarView"
                    visible: !root.hasSection
                    width: parent.width
                    height: parent.height - y
                    model: root.appModel.sidebar
                    agents: root.appModel.sidebarAgents
                    selectionKind: root.appModel.selectionKind
                    selectionID: root.appModel.selectionID
                    onNewChat: root.appModel.startNewChat()
                    onSearch: root.appModel.showSearch()
                    onSelectChat: id => root.appModel.setSelection("chat", id)
                    onSelectAgent: id => root.appModel.setSelection("agent", id)
                    onTogglePin: id => root.appModel.togglePin(id)
                    onDeleteChat: id => root.appModel.deleteChat(id)
                }
            }

            detail: Item {
                anchors.fill: parent

                readonly property bool showsSectionScreen: root.hasSection
                                                           && !root.appModel.isChatHostSectionSelected
                readonly property bool showsChatBar: root.hasSection
                                                     && root.appModel.isChatHostSectionSelected

                SectionHost {
                    objectName: "sectionHost"
                    anchors.fill: parent
                    visible: parent.showsSectionScreen
                    section: root.selectedSection
                    registry: root.appModel.sections
                }

                SectionChatBar {
                    id: chatBar

                    objectName: "sectionChatBar"
                    visible: parent.showsChatBar
                    width: parent.width
                    sectionTitle: root.hasSection ? root.selectedSection.title : ""
                    chatTitle: root.appModel.chatTitle
                    onBack: root.appModel.closeSectionChat()
                }

                ConversationView {
                    id: pane

                    readonly property var presenter: root.appModel.presenter

                    objectName: "conversation"
                    visible: !parent.showsSectionScreen
                    y: parent.showsChatBar ? chatBar.height : 0
                    width: parent.width
                    height: parent.height - y
                    rows: pane.presenter ? pane.presenter.rows : null
                    isLoading: root.appModel.isLoadingConversation
                    hasEarlier: root.appModel.hasEarlierMessages
                    notice: root.appModel.conversationNotice
                    question: root.appModel.pendingQuestion === undefined
                              ? null : root.appModel.pendingQuestion
                    emptyTitle: root.appModel.emptyTitle
                    suggestions: root.appModel.promptSuggestions || []
                    textOfRow: row => pane.presenter ? pane.presenter.textOf(row) : ""
                    onLoadEarlier: root.appModel.loadEarlierMessages()
                    onSuggest: suggestion => root.appModel.applySuggestion(suggestion.title)
                    onShowAction: root.appModel.isInspectorPresented = true
                    onOpenLink: link => {
                        if (pane.presenter)
                            pane.presenter.openLink(link);
                    }
                    onAnswer: text => root.appModel.answer(text)
                    onAttach: root.appModel.attachFiles()

                    ComposerView {
                        objectName: "composer"
                        width: parent.width
                        text: root.appModel.draft
                        controller: root.appModel.composer ? root.appModel.composer
                                                           : composerContext.controller
                        isRunning: root.appModel.isConversationRunning
                        isAwaitingAnswer: root.appModel.pendingQuestion !== undefined
                        attachments: root.appModel.uploads ? root.appModel.uploads.chips : []
                        onAttach: root.appModel.attachFiles()
                        onRemoveAttachment: attachment => root.appModel.removeAttachment(attachment.id)
                        onDropFiles: urls => root.appModel.uploadFiles(urls)
                        isDictating: root.voice ? root.voice.isDictationActive : false
                        dictationError: root.voice ? root.voice.dictationError : ""
                        onTextChanged: {
                            if (root.appModel.draft !== text)
                                root.appModel.draft = text;
                            if (root.voice)
                                root.voice.dismissDictationError();
                        }
                        voiceButtons: Component {
                            VoiceButtons {
                                voice: root.voice
                                canDictate: !root.appModel.isConversationRunning
                                            || root.appModel.pendingQuestion !== undefined
                            }
                        }
                        dictationStrip: Component {
                            DictationStrip {
                                levels: root.voice ? root.voice.levels : []
                                isRecording: root.voice ? root.voice.isRecording : false
                                onStop: root.voice.toggleDictation()
                            }
                        }
                        onSend: {
                            root.appModel.send();
                            pane.send();
                        }
                        onStop: root.appModel.stopAll()
                    }
                }
            }
        }
    }

    // qmllint enable unqualified

    // The spoken conversation, a sheet over the window while one is open. Escape belongs to the
    // view, which leaves typing first; every way out ends the conversation.
    T.Popup {
        id: voiceSheet

        objectName: "voiceSheet"
        readonly property var conversation: root.voice ? root.voice.conversation : null

        parent: T.Overlay.overlay
        anchors.centerIn: parent
        width: 460
        height: 520
        padding: 0
        modal: true
        dim: true
        focus: true
        closePolicy: T.Popup.NoAutoClose
        // Only in a window: a popup has nowhere to open before.
        visible: voiceSheet.conversation !== null && root.Window.window !== null
        onOpened: contentItem.forceActiveFocus()
        onClosed: {
            if (root.voice && root.voice.conversation)
                root.voice.closeConversation();
        }

        T.Overlay.modal: Rectangle {
            color: Theme.palette.shadowStrong
        }

        // Made only while a conversation is open: the window's first frame need not pay for it.
        // The view is made in the loader's context, so it reaches the sheet and the root by id.
        // qmllint disable unqualified
        contentItem: Loader {
            active: voiceSheet.conversation !== null
            focus: true
            sourceComponent: VoiceModeView {
                objectName: "voiceModeView"
                model: voiceSheet.conversation
                onClose: root.voice.closeConversation()
            }
        }
        // qmllint enable unqualified
    }

    ShellAlert {
        objectName: "alert"
        message: root.appModel ? root.appModel.alert : ""
        // Only in a window: a popup has nowhere to open before.
        isPresented: root.appModel !== null && root.appModel.alert.length > 0
                     && root.Window.window !== null
        onDismissed: root.appModel.dismissAlert()
    }
}
