#include "app/MainWindow.h"

#include "core/async/Sleep.h"
#include "design/Appearance.h"
#include "ui/conversation/DesktopMediaActions.h"
#include "ui/conversation/MediaFileName.h"
#include "ui/conversation/MediaServices.h"
#include "ui/conversation/MediaTemporaryFiles.h"
#include "ui/conversation/SystemMediaDesktop.h"
#include "ui/conversation/WindowFrameScheduler.h"

#include <QtCore/QLoggingCategory>
#include <QtQuick/QQuickWindow>

using namespace Qt::StringLiterals;

namespace velmorix::app {

namespace {

Q_LOGGING_CATEGORY(lcWindow, "velmorix.app.window")

} // namespace

MainWindow::MainWindow(QObject &rootModel, design::Appearance &appearance, QObject *parent)
    : QObject(parent), m_rootModel(rootModel),
      m_mediaServices(std::make_unique<ui::MediaServices>(
          std::make_shared<ui::DesktopMediaActions>(std::make_shared<ui::SystemMediaDesktop>(),
                                                    ui::MediaTemporaryFiles()),
          &ui::defaultMediaFileName, liveSleeper()))
{
    m_engine.setNetworkAccessManagerFactory(&m_networkAccess);
    m_engine.addImportPath(u"qrc:/qt/qml"_s);
    design::Appearance::install(m_engine, appearance);
    ui::MediaServices::install(m_engine, *m_mediaServices);
}

MainWindow::~MainWindow() = default;

bool MainWindow::load()
{
    if (m_window)
        return true;
    m_engine.setInitialProperties({{u"appModel"_s, QVariant::fromValue(&m_rootModel)}});
    m_engine.load(QUrl(u"qrc:/qt/qml/Velmorix/App/Main.qml"_s));
    const QList<QObject *> roots = m_engine.rootObjects();
    if (roots.isEmpty())
        return false;
    m_window = qobject_cast<QQuickWindow *>(roots.constFirst());
    if (!m_window)
        return false;
    m_frames = std::make_unique<ui::WindowFrameScheduler>(m_window);
    connect(
        m_window, &QQuickWindow::frameSwapped, this,
        [this] {
            qCDebug(lcWindow) << "main window: first frame";
            Q_EMIT firstFrameShown();
        },
        Qt::SingleShotConnection);
    // The start benchmark waits for the first frame of the signed-in screen; only a debug run
    // pays for the check on every frame.
    if (lcWindow().isDebugEnabled())
        connect(m_window, &QQuickWindow::frameSwapped, this, &MainWindow::noteScreenShown);
    return true;
}

void MainWindow::noteScreenShown()
{
    const QString screen = m_rootModel.property("screen").toString();
    if (screen.isEmpty() || m_screensShown.contains(screen))
        return;
    m_screensShown.append(screen);
    qCDebug(lcWindow).noquote() << "main window: first frame of" << screen;
}

QQuickWindow *MainWindow::window() const
{
    return m_window;
}

void MainWindow::show()
{
    if (!m_window)
        return;
    m_window->show();
    m_window->raise();
    m_window->requestActivate();
}

} // namespace velmorix::app
