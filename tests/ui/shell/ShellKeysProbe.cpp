// The root view over a stand-in app model in a window of its own, for the keys test under Xvfb.
// It says "ready:" once the window is active with the composer focused, reports each call the
// view makes into the model as "call:<name>" and each change of the draft as "draft:<text>"
// (percent-encoded UTF-8) on standard output. After "stopAll" it opens a chat inside a section,
// so that the section chat bar, and its key, are there.
#include "design/Appearance.h"
#include "tests/support/FakeDesktopAppearance.h"
#include "tests/ui/shell/ShellHarness.h"

#include <QtCore/QObject>
#include <QtCore/QTimer>
#include <QtCore/QUrl>
#include <QtGui/QGuiApplication>
#include <QtQml/QQmlComponent>
#include <QtQml/QQmlEngine>
#include <QtQml/QQmlExtensionPlugin>
#include <QtQuick/QQuickItem>
#include <QtQuick/QQuickWindow>

#include <cstdio>
#include <memory>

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

QByteArray probeQml()
{
    const QByteArray fake = "component FakeAppModel: " + QByteArray(velmorix::ui::fakeAppModel) +
                            R"(
        FakeAppModel { id: fake
        onCallsChanged: window.reporter.report("call", calls[calls.length - 1])
        onDraftChanged: window.reporter.report("draft", draft)
        function enterSectionChat() {
            sections.registerSection("projects", "qrc:/none.qml", "qrc:/none.qml")
            selectedSection = { id: "projects", title: "Проекты", systemImage: "folder" }
            isChatHostSectionSelected = true
            setSelection("section", "projects")
        }
        })";
    return R"(
        import QtQuick
        import Velmorix.UI.AppModel
        import Velmorix.UI.Shell
        Window { id: window; width: 1000; height: 640; visible: true; title: "shell probe"
            required property QtObject reporter
        )" +
           fake + R"(
            Connections { target: fake
                function onCallsChanged() {
                    if (fake.calls[fake.calls.length - 1] === "stopAll")
                        fake.enterSectionChat()
                } }
            RootView { anchors.fill: parent; appModel: fake
                sidebarSuiteName: "velmorix.test.shellprobe" }
        })";
}

QQuickItem *findNamed(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    velmorix::design::FakeDesktopAppearance desktop;
    desktop.set(false, true);
    velmorix::design::Appearance appearance(u"velmorix.test.shellprobe"_s, &desktop, false);
    QQmlEngine engine;
    velmorix::design::Appearance::install(engine, appearance);
    engine.addImportPath(u"qrc:/qt/qml"_s);

    ProbeReporter reporter;
    QQmlComponent component(&engine);
    component.setData(probeQml(), QUrl(u"qrc:/probe.qml"_s));
    std::unique_ptr<QObject> object(
        component.createWithInitialProperties({{u"reporter"_s, QVariant::fromValue(&reporter)}}));
    auto *window = qobject_cast<QQuickWindow *>(object.get());
    if (!window) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 2;
    }
    QTimer ready;
    QObject::connect(&ready, &QTimer::timeout, window, [&] {
        QQuickItem *composer = findNamed(window->contentItem(), u"composer"_s);
        if (window->isActive() && composer && composer->property("isFocused").toBool()) {
            reporter.report(u"ready"_s, {});
            ready.stop();
        } else {
            window->requestActivate();
        }
    });
    ready.start(20);
    return app.exec();
}

#include "ShellKeysProbe.moc"
