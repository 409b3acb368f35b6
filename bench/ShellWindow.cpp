// The window shell in a window of the main window's size, for the shell's start benchmark: the
// root view over a stand-in app model on the welcome screen ("welcome") or signed in with 200
// chats in the sidebar ("main"). It writes one line to stderr when its first frame has reached
// the screen, as the bare window it is measured against does.
#include "bench/RootViewWindow.h"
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
Q_IMPORT_QML_PLUGIN(Velmorix_UI_VoicePlugin)

using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const bool signedIn = argc > 1 && std::strcmp(argv[1], "main") == 0;
    velmorix::design::Appearance appearance(
        velmorix::design::AppearanceChoices::standardSuiteName.toString(), nullptr, false);
    QQmlEngine engine;
    velmorix::design::Appearance::install(engine, appearance);
    engine.addImportPath(u"qrc:/qt/qml"_s);
    QByteArray qml(velmorix::bench::rootViewWindowQml);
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
