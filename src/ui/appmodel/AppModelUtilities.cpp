// The app model's small shared pieces: its version, the screen-control availability text, error
// texts and quoting.

#include "chat/turn/TurnRefusal.h"
#include "core/account/FeatureAccess.h"
#include "core/auth/SignInError.h"
#include "core/net/APIError.h"
#include "core/net/ServerError.h"
#include "ui/appmodel/AppModel.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

template <typename Error>
QString described(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const Error &typed) {
        return typed.errorDescription();
    } catch (...) {
    }
    return {};
}

} // namespace

QString AppModel::appVersion()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? u"0.1.0"_s : version;
}

std::optional<QString> AppModel::screenControlUnavailableText(const FeatureAccess &access)
{
    if (!access.allowsFeature(u"desktop_screen"_s))
        return u"Управление программами выключил администратор вашей организации."_s;
    if (!access.allowsFeature(u"desktop_files"_s))
        return u"Управление программами работает через связь этого компьютера с сервером, а "
               u"работа с компьютером выключена для вашей учётной записи. Её включает "
               u"администратор организации."_s;
    return std::nullopt;
}

QString AppModel::errorText(const std::exception_ptr &error, const QString &fallback)
{
    if (!error)
        return fallback;
    QString text;
    for (const auto describe : {&described<SignInError>, &described<APIError>,
                                &described<ServerError>, &described<chat::TurnRefusal>}) {
        text = describe(error);
        if (!text.isEmpty())
            break;
    }
    return text.isEmpty() ? fallback : text;
}

QString AppModel::quoted(const QString &text)
{
    QStringList lines = text.split(u'\n');
    for (QString &line : lines)
        line.prepend(u"> "_s);
    return lines.join(u'\n');
}

} // namespace velmorix::ui
