// A composer in a window of its own, for the keyboard test under Xvfb. It says "ready:" once
// the window is active with the text field focused, reports every change of the draft as
// "text:<percent-encoded UTF-8>" and every send as "sent:<percent-encoded UTF-8>" on standard
// output, and, as an owner would, clears the draft after a send.
#include "design/Appearance.h"
#include "tests/support/FakeDesktopAppearance.h"

#include <QtCore/QObject>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(Velmorix_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_KitPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_ComposerPlugin)

using namespace Qt::StringLiterals;

namespace {

class ProbeReporter : public QObject
{
    Q_OBJECT

public:
    Q_INVOKABLE void report(const QString &kind, const QString &text) const
    {
        std::printf("%s:%s\n", qPrintable(kind), QUrl::toPercentEncoding(text).constData());
        std::fflush(stdout);
    }
};

constexpr auto probeQml = R"(
    import QtQuick
    import Velmorix.UI.Composer
    Window { id: window; width: 640; height: 240; visible: true; title: "composer probe"
        required property QtObject reporter
        ComposerContextStore { id: store }
        ComposerView { id: composer; width: parent.width; anchors.bottom: parent.bottom
            controller: store.controller
            onTextChanged: window.reporter.report("text", text)
            onSend: { window.reporter.report("sent", text); text = "" } }
        Timer { interval: 20; repeat: true; running: true
            onTriggered: {
                if (window.active && composer.isFocused) {
                    window.reporter.report("ready", "");
                    stop();
                } else {
                    window.requestActivate();
                }
            } }
    })";

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    velmorix::design::FakeDesktopAppearance desktop;
    desktop.set(false, true);
    velmorix::design::Appearance appearance(u"velmorix.test.keyboardprobe"_s, &desktop, false);
    QQmlEngine engine;
    velmorix::design::Appearance::install(engine, appearance);
    engine.addImportPath(u"qrc:/qt/qml"_s);

    ProbeReporter reporter;
    QQmlComponent component(&engine);
    component.setData(probeQml, QUrl(u"qrc:/probe.qml"_s));
    std::unique_ptr<QObject> window(
        component.createWithInitialProperties({{u"reporter"_s, QVariant::fromValue(&reporter)}}));
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 2;
    }
    return app.exec();
}

#include "KeyboardProbe.moc"
