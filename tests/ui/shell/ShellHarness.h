#pragma once

#include "tests/support/CoroutineTesting.h"
#include "tests/support/QmlHarness.h"

#include <QtCore/QByteArray>
#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtGui/QKeyEvent>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>
#include <QtTest/QTest>

namespace velmorix::ui {

// A stand-in for the app model with the properties and operations the root view reads and
// calls; each call is appended to `calls` ("togglePin:c1").
inline constexpr auto fakeAppModel = R"(
    QtObject {
        property string screen: "main"
        property string signInPhase: "idle"
        property string signInMessage: ""
        property string serverInput: "https://velmorix.example"
        property bool canSignIn: true
        property string defaultServerHost: "velmorix.example"
        property string selectionKind: ""
        property string selectionID: ""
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
        property var sidebarAgents: []
        property var promptSuggestions: [
            { systemImage: "doc.text.magnifyingglass", title: "Разобрать документ",
              detail: "Выжимка и спорные места", prompt: "" },
            { systemImage: "envelope", title: "Написать письмо",
              detail: "По тезисам, в нужном тоне", prompt: "" },
            { systemImage: "chart.bar", title: "Проанализировать данные",
              detail: "Таблица, выводы, графики", prompt: "" }]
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
        property var calls: []
        signal selectionChanged()
        function record(name) { calls = calls.concat([name]) }
        function signIn() { record("signIn") }
        function cancelSignIn() { record("cancelSignIn") }
        function signOut() { record("signOut") }
        function startNewChat() { record("startNewChat") }
        function setSelection(kind, id) {
            record("setSelection:" + kind + ":" + id)
            selectionKind = kind; selectionID = id; selectionChanged()
        }
        function select(kind, id) { record("select:" + kind + ":" + id); setSelection(kind, id) }
        function goHome() { record("goHome") }
        function closeSectionChat() { record("closeSectionChat") }
        function dismissAlert() { record("dismissAlert"); alert = "" }
        function showSearch() { record("showSearch") }
        function stopAll() { record("stopAll") }
        function openSettings() { record("openSettings") }
        function togglePin(id) { record("togglePin:" + id) }
        function deleteChat(id) { record("deleteChat:" + id) }
        function send() { record("send") }
        function triggerCommand(id) {
            if (id === "search") showSearch()
            else if (id === "stop") stopAll()
            else if (id === "toggleSidebar") isSidebarPresented = !isSidebarPresented
            else if (id === "toggleInspector") isInspectorPresented = !isInspectorPresented
            return true
        }
        function answer(text) { record("answer:" + text) }
        function loadEarlierMessages() { record("loadEarlierMessages") }
        function applySuggestion(title) { record("applySuggestion:" + title) }
        function attachFiles() { record("attachFiles") }
        function uploadFiles(urls) { record("uploadFiles") }
        function removeAttachment(id) { record("removeAttachment:" + id) }
    })";

// A page with the fake app model (`fake`) and the root view over it (`root`); `setup` runs
// once the page is complete (JavaScript statements such as `fake.screen = "signIn"`).
inline QByteArray rootScene(const QByteArray &setup = {}, int width = 1000, int height = 680)
{
    QByteArray fake(fakeAppModel);
    fake.insert(fake.indexOf('{') + 1, "\n        id: fake; objectName: \"fake\"");
    return "Item { id: page; width: " + QByteArray::number(width) +
           "; height: " + QByteArray::number(height) + "\n" + fake +
           "\nRootView { objectName: \"root\"; anchors.fill: parent; appModel: fake\n"
           "  sidebarSuiteName: \"shell-tests\" }\nComponent.onCompleted: {\n" +
           setup + "\n}\n}\n";
}

// The harness for the shell's views: the design, the kit, the shell and the app model's root
// view, on a desktop that never prefers dark and asks for still pictures.
class ShellHarness : public QmlHarness
{
public:
    ShellHarness()
        : QmlHarness({QStringLiteral("QtQuick"), QStringLiteral("Velmorix.Design"),
                      QStringLiteral("Velmorix.Kit"), QStringLiteral("Velmorix.UI.Shell"),
                      QStringLiteral("Velmorix.UI.AppModel")})
    {
        desktop.set(false, true);
    }
};

// Every item drawn under `root`, by the item tree.
inline QList<QQuickItem *> shellItemsUnder(QQuickItem &root)
{
    QList<QQuickItem *> items;
    for (QQuickItem *child : root.childItems()) {
        items.append(child);
        items.append(shellItemsUnder(*child));
    }
    return items;
}

inline QQuickItem *shellItem(QQuickItem &root, const QString &name)
{
    for (QQuickItem *item : shellItemsUnder(root)) {
        if (item->objectName() == name)
            return item;
    }
    return nullptr;
}

inline QPoint shellCentre(const QQuickItem &item)
{
    return item.mapToScene(QPointF(item.width() / 2, item.height() / 2)).toPoint();
}

// One key press and release as the platform delivers it, through the window's shortcuts first.
inline void shellKey(QQuickWindow &window, int key, Qt::KeyboardModifiers modifiers = {},
                     const QString &text = {})
{
    qt_handleKeyEvent(&window, QEvent::KeyPress, key, modifiers, text, false);
    qt_handleKeyEvent(&window, QEvent::KeyRelease, key, modifiers, text, false);
    QCoreApplication::processEvents();
}

} // namespace velmorix::ui
