#include "app/AppDelegate.h"
#include "app/AskService.h"
#include "app/DesktopBrowser.h"
#include "app/LaunchArguments.h"
#include "app/MainWindow.h"
#include "app/PlatformChoice.h"
#include "app/RootModel.h"
#include "app/SingleInstance.h"
#include "app/SystemWebAuthenticationPresenter.h"
#include "core/async/TaskHandle.h"
#include "core/secrets/KeychainVaultRegistry.h"
#include "design/Appearance.h"
#include "design/CompositorProbe.h"
#include "design/PortalDesktopAppearance.h"
#include "ui/conversation/MediaTemporaryFiles.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTextStream>
#include <QtCore/QThreadPool>
#include <QtDBus/QDBusConnection>
#include <QtQml/QQmlExtensionPlugin>
#include <QtWidgets/QApplication>

Q_IMPORT_QML_PLUGIN(Velmorix_AppPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_KitPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_AppModelPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_ComposerPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_ConversationPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_ShellPlugin)
Q_IMPORT_QML_PLUGIN(Velmorix_UI_VoicePlugin)

using namespace Qt::StringLiterals;
using namespace velmorix;
using namespace velmorix::app;

namespace {

// The command line before any application object exists.
QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    arguments.reserve(argc);
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// A later start: no display is needed to hand the request over.
int handOver(int argc, char *argv[], const InstanceMessage &request)
{
    QCoreApplication app(argc, argv);
    if (QCoro::waitFor(SingleInstance::send(SingleInstance::defaultName.toString(), request)))
        return 0;
    QTextStream(stderr) << u"Не удалось передать запрос запущенной копии Velmorix."_s << '\n';
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    const QStringList arguments = argumentsOf(argc, argv);
    const auto parsed = LaunchArguments::parse(arguments, QDir::currentPath());
    if (const auto *error = std::get_if<LaunchArguments::Error>(&parsed)) {
        QTextStream(stderr) << error->text << '\n';
        return 2;
    }
    const InstanceMessage &request = std::get<InstanceMessage>(parsed);
    // Checked here as well, so that a terminal shows why nothing will happen.
    if (const std::optional<AskService::Request> ask = AskService::request(request)) {
        const AskService check([](const AskService::Input &) {});
        if (const std::optional<QString> error = check.askVelmorix(*ask)) {
            QTextStream(stderr) << *error << '\n';
            return 1;
        }
    }

    // Before any application object: a later start only hands its request over and ends.
    SingleInstance instance;
    const SingleInstance::Role role = instance.lock();
    if (role == SingleInstance::Role::Secondary)
        return handOver(argc, argv, request);

    PlatformChoice::apply();
    // Widgets, for the tray icon.
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Velmorix"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORIX_VERSION));
    QGuiApplication::setDesktopFileName(u"ru.velmorix.Velmorix"_s);

    SystemWebAuthenticationPresenter presenter(std::make_shared<DesktopBrowser>());
    // Listening at once: what later starts send while the rest starts up waits in the delegate.
    AppDelegate delegate(&presenter);
    QObject::connect(&instance, &SingleInstance::messageReceived, &delegate, &AppDelegate::handle);
    if (role == SingleInstance::Role::Primary)
        instance.listen();
    delegate.setTrayShown(false);

    design::PortalDesktopAppearance desktopAppearance(QDBusConnection::sessionBus());
    design::Appearance appearance(design::AppearanceChoices::standardSuiteName.toString(),
                                  &desktopAppearance, design::compositorBlendsWindows());
    const TaskHandle following = TaskHandle::start(
        [&desktopAppearance](std::stop_token stop) { return desktopAppearance.start(stop); });

    KeychainVaultRegistry vaults;
    const std::unique_ptr<RootModel> model = makeRootModel({arguments, &presenter, &vaults});
    MainWindow window(*model, appearance);
    if (!window.load())
        return 1;
    model->setFrameScheduler(window.frameScheduler());
    // Yesterday's opened and copied media go, away from the start of the window.
    QThreadPool::globalInstance()->start([] { ui::MediaTemporaryFiles().removeStale(); });
    delegate.attach(*model, [&window] { window.show(); });
    delegate.showMainWindow();
    return QCoreApplication::exec();
}
