// The window shell in a window of the main window's size, for the shell's start benchmark: the
// root view over a stand-in app model on the welcome screen ("welcome") or signed in with 200
// chats in the sidebar ("main"). It writes one line to stderr when its first frame has reached
// the screen, as the bare window it is measured against does.
#include "design/Appearance.h"
#include "design/AppearanceChoice.h"

#include <QtCore/QByteArray>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickWindow>

#include <cstdio>
#include <cstring>
#include <memory>

Q_IMPORT_QML_PLUGIN(Velmorix_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_KitPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_AppModelPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_ComposerPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_ConversationPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_ShellPlugin)

using namespace Qt::StringLiterals;

namespace {

// What the root view reads of the app model, with operations that do nothing.
constexpr auto windowQml = R"(
    import QtQuick
    import Velmorix.UI.AppModel
    import Velmorix.UI.Shell
    Window { width: 1180; height: 760; visible: true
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
            property var presenter: null
            property bool isLoadingConversation: false
            property bool hasEarlierMessages: false
            property bool isConversationRunning: false
            property string conversationNotice: ""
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

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const bool signedIn = argc > 1 && std::strcmp(argv[1], "main") == 0;
    velmorix::design::Appearance appearance(
        velmorix::design::AppearanceChoices::standardSuiteName.toString(), nullptr, false);
    QQmlEngine engine;
    velmorix::design::Appearance::install(engine, appearance);
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QByteArray qml(windowQml);
    qml.replace("SCREEN", signedIn ? "main" : "launching");
    qml.replace("CHATS", signedIn ? "200" : "0");
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(u"qrc:/shellwindow.qml"_s));
    std::unique_ptr<QObject> object(component.create());
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [] {
            std::fputs("shell window: first frame\n", stderr);
            std::fflush(stderr);
        },
        Qt::SingleShotConnection);
    return QGuiApplication::exec();
}
