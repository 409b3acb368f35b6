#include "chat/turn/ConversationNotice.h"

#include "chat/turn/TurnRefusal.h"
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
        return {ConversationNotice::Kind::SignInRequired, ConversationNotice::signInExpiredText()};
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

ConversationNotice ConversationNotice::fromError(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const AccessTokenError &) {
        return {Kind::SignInRequired, signInExpiredText()};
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
