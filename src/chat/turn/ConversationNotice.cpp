#include "chat/turn/ConversationNotice.h"

#include "chat/turn/TurnRefusal.h"
#include "chat/wire/UploadedFile.h"
#include "core/net/APIError.h"
#include "core/net/AccessTokenError.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

// A server refusal of a request's credentials even after the client renewed its token once:
// the session is gone, which the user must hear as such and never mistake for an empty chat.
constexpr int unauthorizedStatus = 401;

ConversationNotice noticeOf(const APIError &error)
{
    if (const std::optional<ConnectionFailure> failure = error.connectionFailure())
        return {ConversationNotice::Kind::ConnectionLost, connectionFailureMessage(*failure)};
    if (const ServerError *server = error.serverError();
        server && server->status == unauthorizedStatus)
        return ConversationNotice::signInExpired();
    const QString text = error.errorDescription();
    return {ConversationNotice::Kind::Failed,
            text.trimmed().isEmpty() ? ConversationNotice::genericFailureText() : text};
}

} // namespace

QString ConversationNotice::signInExpiredText()
{
    return u"Вход истёк. Войдите заново."_s;
}

QString ConversationNotice::genericFailureText()
{
    return u"Не удалось выполнить запрос. Повторите попытку."_s;
}

ConversationNotice ConversationNotice::signInExpired()
{
    return {Kind::SignInRequired, signInExpiredText()};
}

ConversationNotice ConversationNotice::statusUnknown()
{
    return {Kind::StatusUnknown,
            u"Не удалось проверить, идёт ли ответ. Откройте чат заново, чтобы повторить."_s};
}

ConversationNotice ConversationNotice::connectionLost(bool wasAdmitted)
{
    return {Kind::ConnectionLost,
            wasAdmitted ? u"Связь с ответом прервалась. Показан полученный фрагмент; ответ мог "
                          u"продолжиться на сервере."_s
                        : u"Не удалось узнать, принята ли отправка. Откройте чат заново, чтобы "
                          u"проверить."_s};
}

ConversationNotice ConversationNotice::turnFailed(const QString &failure)
{
    return {Kind::Failed, failure};
}

ConversationNotice ConversationNotice::awaitingConfirmation()
{
    return {Kind::Refused, u"Сценарий ждёт подтверждения рисков. Подтвердить запуск можно в "
                           u"веб-версии."_s};
}

ConversationNotice ConversationNotice::stopUnconfirmed()
{
    return {Kind::Failed, u"Не удалось остановить ответ: он может продолжаться на сервере."_s};
}

ConversationNotice ConversationNotice::optionRequired()
{
    return {Kind::InvalidAnswer, u"Выберите один из предложенных вариантов ответа."_s};
}

ConversationNotice ConversationNotice::invalidAnswer(const QString &problem)
{
    return {Kind::InvalidAnswer, problem};
}

std::optional<QString>
ConversationNotice::mediaAnswerProblem(const QString &text, const std::vector<UploadedFile> &files,
                                       const std::optional<QString> &need)
{
    if (files.size() >= 2)
        return u"Сейчас нужен один файл: оставьте во вложениях только его."_s;
    if (!text.isEmpty())
        return u"Сейчас нужен только файл: текст к нему не передаётся. Уберите текст и "
               u"отправьте файл."_s;
    if (files.empty())
        return std::nullopt;
    const QString type = files.front().contentType.value_or(QString()).toLower();
    if (type.isEmpty())
        return std::nullopt;
    if (need == u"input_video") {
        if (type.startsWith(u"video/"))
            return std::nullopt;
        return u"Сюда нужно видео: приложите видеофайл."_s;
    }
    if (need == u"reference_image" || need == u"start_image" || need == u"end_image") {
        if (type.startsWith(u"image/"))
            return std::nullopt;
        return u"Сюда нужно изображение: приложите картинку."_s;
    }
    if (type.startsWith(u"image/") || type.startsWith(u"video/"))
        return std::nullopt;
    return u"Сюда нужно изображение или видео."_s;
}

ConversationNotice ConversationNotice::fromError(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AccessTokenError &) {
        return signInExpired();
    } catch (const APIError &apiError) {
        return noticeOf(apiError);
    } catch (const TurnRefusal &refusal) {
        return {Kind::Failed, refusal.errorDescription()};
    } catch (const ServerError &server) {
        return {Kind::Failed, server.errorDescription()};
    } catch (...) {
    }
    return {Kind::Failed, genericFailureText()};
}

ConversationNotice ConversationNotice::fromRefusal(const TurnRefusal &refusal)
{
    struct Notice
    {
        ConversationNotice operator()(const TurnRefusal::ChatBusy &busy) const
        {
            return {Kind::ChatBusy, busy.message};
        }
        ConversationNotice operator()(const TurnRefusal::InterruptNotFound &refused) const
        {
            return {Kind::QuestionExpired, refused.text};
        }
        ConversationNotice operator()(const TurnRefusal::InterruptAlreadyResolved &) const
        {
            return {Kind::QuestionExpired, u"На этот вопрос уже ответили."_s};
        }
        ConversationNotice operator()(const TurnRefusal::PauseExpired &refused) const
        {
            return {Kind::QuestionExpired, refused.text};
        }
        ConversationNotice operator()(const TurnRefusal::ConfirmationRequired &refused) const
        {
            return {Kind::Refused, refused.message};
        }
        ConversationNotice operator()(const TurnRefusal::ChannelPaused &refused) const
        {
            return {Kind::Refused, refused.message};
        }
        ConversationNotice operator()(const TurnRefusal::Forbidden &) const
        {
            return {Kind::Refused, u"Писать в этот чат нельзя: он принадлежит другому человеку."_s};
        }
        ConversationNotice operator()(const TurnRefusal::Rejected &refused) const
        {
            return {Kind::Refused, refused.error.message};
        }
    };
    return std::visit(Notice{}, refusal.value);
}

} // namespace velmorix::chat
