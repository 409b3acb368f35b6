// The main window signed in with a long chat open, for the memory benchmark: the root view over
// a stand-in app model (200 chats in the sidebar) whose presenter is a real ConversationPresenter
// over a conversation model of 1,000 stored messages, its streaming changes applied on the
// window's own frames. Once the chat is drawn, a reply of about 1 MB is streamed into it in
// pieces of 4 K characters, each piece followed by a frame on screen while the pane follows the
// end; then the turn ends. It writes "chat window: streamed" to stderr when that is over and the
// pane is still at the end (or "chat window: failed: …"), and stays until it is ended.
// `velmorix_bench_chat_window N --no-reply` opens a chat of N stored messages instead (0: an
// empty one), writes "chat window: shown" once it is drawn and streams nothing.
#include "bench/ConversationFixtures.h"
#include "bench/RootViewWindow.h"
#include "design/Appearance.h"
#include "design/AppearanceChoice.h"
#include "ui/conversation/ConversationPresenter.h"
#include "ui/conversation/WindowFrameScheduler.h"

#include <QtCore/QByteArray>
#include <QtCore/QElapsedTimer>
#include <QtCore/QEventLoop>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtQml/QJSEngine>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

Q_IMPORT_QML_PLUGIN(Velmorix_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_KitPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_AppModelPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_ComposerPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_ConversationPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_VoicePlugin)

using namespace Qt::StringLiterals;

namespace {

// The reply's pieces: far larger than a server's, so the run stays short, but each is drawn.
constexpr qsizetype pieceSize = 4096;

// Where the memory goes: the resident memory at each stage, on stderr.
void noteResident(const char *stage)
{
    FILE *status = std::fopen("/proc/self/status", "r");
    if (!status)
        return;
    char line[256];
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            std::fprintf(stderr, "chat window: %s: %ld kB resident\n", stage,
                         std::strtol(line + 6, nullptr, 10));
            break;
        }
    }
    std::fclose(status);
}

int fail(const char *why)
{
    std::fprintf(stderr, "chat window: failed: %s\n", why);
    std::fflush(stderr);
    return 1;
}

// Runs the event loop, waiting for events, until `done()` holds or ten seconds pass.
bool waitUntil(const std::function<bool()> &done)
{
    // Wakes the loop now and then, so a condition met without an event is seen.
    QTimer tick;
    tick.start(20);
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    while (!done()) {
        if (elapsed.elapsed() > 10'000)
            return false;
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Searches the visual tree: the screens' loaders keep their items out of the object tree.
QQuickItem *findItem(QQuickItem *item, const QString &name)
{
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

bool atEnd(const QQuickItem &list)
{
    const double end = list.property("originY").toDouble() +
                       list.property("contentHeight").toDouble() +
                       list.property("bottomMargin").toDouble();
    return std::abs(list.property("contentY").toDouble() + list.height() - end) < 2;
}

} // namespace

int main(int argc, char *argv[])
{
    using namespace velmorix;
    QGuiApplication app(argc, argv);
    const QStringList arguments = QGuiApplication::arguments();
    const int messages = arguments.size() > 1 ? arguments.at(1).toInt() : 1'000;
    const bool streamsReply = !arguments.contains(u"--no-reply"_s);
    design::Appearance appearance(design::AppearanceChoices::standardSuiteName.toString(), nullptr,
                                  false);
    QQmlEngine engine;
    design::Appearance::install(engine, appearance);
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QByteArray qml(bench::rootViewWindowQml);
    qml.replace("SCREEN", "main");
    qml.replace("CHATS", "200");
    QQmlComponent component(&engine);
    component.setData(qml, QUrl(u"qrc:/chatwindow.qml"_s));
    // The chat and its presenter outlive the window that shows them.
    std::unique_ptr<bench::ShownChat> chat;
    std::unique_ptr<ui::WindowFrameScheduler> frames;
    std::unique_ptr<ui::ConversationPresenter> presenter;
    std::unique_ptr<QObject> object(component.create());
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    int swapped = 0;
    QObject::connect(window, &QQuickWindow::frameSwapped, &app, [&swapped] { ++swapped; });
    const auto nextFrame = [&swapped] {
        const int before = swapped;
        return waitUntil([&swapped, before] { return swapped > before; });
    };
    if (!nextFrame())
        return fail("the window was not drawn");
    noteResident("window drawn");
    chat = std::make_unique<bench::ShownChat>(messages);
    if (!chat->isShown())
        return fail("the chat did not load");
    noteResident("chat loaded");

    frames = std::make_unique<ui::WindowFrameScheduler>(window);
    presenter = std::make_unique<ui::ConversationPresenter>(
        chat->model.get(),
        ui::ConversationPresenter::Inputs{.frames = frames.get(), .emptyTitle = u"Добрый день"_s});
    QJSEngine::setObjectOwnership(presenter.get(), QJSEngine::CppOwnership);
    window->setProperty("chatPresenter", QVariant::fromValue(presenter.get()));
    QQuickItem *list = findItem(window->contentItem(), u"list"_s);
    if (!list)
        return fail("the window shows no chat pane");
    if (!nextFrame())
        return fail("the pane was not drawn");
    if (messages > 0 && list->property("count").toInt() == 0)
        return fail("the pane shows no rows");
    noteResident("chat shown");
    if (!streamsReply) {
        std::fputs("chat window: shown\n", stderr);
        std::fflush(stderr);
        return QGuiApplication::exec();
    }

    if (!chat->startReply())
        return fail("the reply did not start");
    bool streaming = true;
    bench::forEachReplyPiece(pieceSize, [&](const QString &piece) {
        streaming = chat->streamText(piece) && nextFrame();
        return streaming;
    });
    if (!streaming)
        return fail("the reply stopped streaming");
    window->update();
    if (!chat->finishReply() || !nextFrame())
        return fail("the reply did not end");
    // The last frames of the reply's end.
    for (int settle = 0; settle < 3 && !atEnd(*list); ++settle)
        nextFrame();
    if (!atEnd(*list))
        return fail("the pane is not at the end of the reply");

    noteResident("reply streamed");
    std::fputs("chat window: streamed\n", stderr);
    std::fflush(stderr);
    const int status = QGuiApplication::exec();
    object.reset();
    return status;
}
