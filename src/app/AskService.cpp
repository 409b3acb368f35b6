#include "app/AskService.h"

#include "app/InstanceMessage.h"
#include "app/LaunchArguments.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

namespace velmorix::app {

AskService::AskService(Handler handler) : m_handler(std::move(handler)) {}

std::optional<QString> AskService::askVelmorix(const Request &request) const
{
    Input input{std::nullopt, fileURLs(request.files)};
    if (input.files.isEmpty()) {
        if (!request.text || request.text->isEmpty())
            return nothingToPassText.toString();
        input.text = request.text;
    }
    m_handler(input);
    return std::nullopt;
}

std::optional<AskService::Request> AskService::request(const InstanceMessage &message)
{
    if (message.kind == LaunchArguments::askFiles)
        return Request{message.arguments, std::nullopt};
    if (message.kind == LaunchArguments::askText)
        return Request{{}, message.arguments.value(0)};
    return std::nullopt;
}

QList<QUrl> AskService::fileURLs(const QStringList &paths)
{
    QList<QUrl> files;
    for (const QString &path : paths) {
        if (!QDir::isAbsolutePath(path))
            continue;
        const QFileInfo info(path);
        if (info.isFile())
            files.append(QUrl::fromLocalFile(QDir::cleanPath(path)));
    }
    return files;
}

} // namespace velmorix::app
