#include "app/LaunchArguments.h"

#include "core/auth/OAuthClient.h"
#include "core/net/ServerSettings.h"

#include <QtCore/QDir>
#include <QtCore/QUrl>

using namespace Qt::StringLiterals;

namespace velmorix::app {

std::variant<InstanceMessage, LaunchArguments::Error>
LaunchArguments::parse(const QStringList &arguments, const QString &workingFolder)
{
    std::optional<InstanceMessage> command;
    const auto setCommand = [&command](QStringView kind) {
        if (command)
            return false;
        command = InstanceMessage{kind.toString(), {}};
        return true;
    };
    const QString onlyOne = u"Укажите только одну команду."_s;
    const QDir folder(workingFolder);
    const QString callbackPrefix = OAuthClient::callbackScheme.toString() + u':';
    bool optionsEnded = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool isOption = !optionsEnded && argument.startsWith(u'-') && argument.size() > 1;
        if (!isOption && argument.startsWith(callbackPrefix, Qt::CaseInsensitive)) {
            if (command)
                return Error{onlyOne};
            command = InstanceMessage{signInCallback.toString(), {argument}};
        } else if (!isOption) {
            if (!command)
                setCommand(askFiles);
            if (command->kind != askFiles)
                return Error{u"Лишний аргумент «%1»."_s.arg(argument)};
            const bool isFileURL = argument.startsWith(u"file:", Qt::CaseInsensitive);
            const QString path = isFileURL ? QUrl(argument).toLocalFile() : argument;
            command->arguments.append(QDir::cleanPath(folder.absoluteFilePath(path)));
        } else if (argument == u"--") {
            optionsEnded = true;
        } else if (argument == ServerSettings::launchArgument) {
            ++i;
        } else if (argument == u"--ask") {
            if (!setCommand(askFiles))
                return Error{onlyOne};
        } else if (argument == u"--ask-text") {
            if (!setCommand(askText))
                return Error{onlyOne};
            if (i + 1 >= arguments.size())
                return Error{u"После --ask-text укажите текст."_s};
            command->arguments.append(arguments.at(++i));
        } else if (argument == u"--toggle-quick-input") {
            if (!setCommand(toggleQuickInput))
                return Error{onlyOne};
        } else if (argument == u"--stop-all-work") {
            if (!setCommand(stopAllWork))
                return Error{onlyOne};
        } else {
            return Error{u"Неизвестный параметр «%1»."_s.arg(argument)};
        }
    }
    return command.value_or(InstanceMessage{activate.toString(), {}});
}

} // namespace velmorix::app
