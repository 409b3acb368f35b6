#include "app/AskService.h"
#include "app/LaunchArguments.h"
#include "app/SingleInstance.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QTextStream>

using namespace Qt::StringLiterals;
using namespace velmorix::app;

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(u"Velmorix"_s);
    QCoreApplication::setApplicationVersion(QStringLiteral(VELMORIX_VERSION));
    QTextStream out(stdout);
    QTextStream err(stderr);

    const auto parsed = LaunchArguments::parse(QCoreApplication::arguments(), QDir::currentPath());
    if (const auto *error = std::get_if<LaunchArguments::Error>(&parsed)) {
        err << error->text << '\n';
        return 2;
    }
    const InstanceMessage &request = std::get<InstanceMessage>(parsed);
    // Checked here as well, so that a terminal shows why nothing will happen.
    if (const std::optional<AskService::Request> ask = AskService::request(request)) {
        const AskService check([](const AskService::Input &) {});
        if (const std::optional<QString> error = check.askVelmorix(*ask)) {
            err << *error << '\n';
            return 1;
        }
    }

    // Before any heavy start-up: a later start only hands its request over and ends.
    SingleInstance instance;
    if (instance.claim() == SingleInstance::Role::Secondary) {
        if (QCoro::waitFor(SingleInstance::send(SingleInstance::defaultName.toString(), request)))
            return 0;
        err << u"Не удалось передать запрос запущенной копии Velmorix."_s << '\n';
        return 1;
    }

    out << u"Velmorix %1\n"_s.arg(QCoreApplication::applicationVersion());
    return 0;
}
