#include "chat/turn/TurnRefusal.h"

#include "core/json/JSONValue.h"

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

// The server's message when its body explains the refusal itself; otherwise our own text.
QString serverText(const ServerError &error, QString fallback)
{
    if (!error.body)
        return fallback;
    const JSONValue &detail = (*error.body)[u"detail"];
    if (detail.nonEmptyString() || detail[u"message"].nonEmptyString())
        return error.message;
    return fallback;
}

TurnRefusal::Value conflict(const ServerError &error)
{
    const QString &code = *error.code;
    const JSONValue &body = error.body ? *error.body : JSONValue();
    if (code == u"chat_busy") {
        return TurnRefusal::ChatBusy{body[u"status"].nonEmptyString().value_or(u"running"_s),
                                     body[u"runId"].nonEmptyString(),
                                     body[u"messageId"].nonEmptyString(), error.message};
    }
    if (code == u"interrupt_not_found") {
        return TurnRefusal::InterruptNotFound{
            serverText(error, u"Этот вопрос агента уже неактуален: ответьте на текущий вопрос "
                              u"или напишите «стоп»."_s)};
    }
    if (code == u"interrupt_already_resolved") {
        const JSONValue &detail = body[u"detail"];
        return TurnRefusal::InterruptAlreadyResolved{detail[u"answer"].nonEmptyString(),
                                                     detail[u"messageId"].nonEmptyString()};
    }
    if (code == u"pause_expired") {
        return TurnRefusal::PauseExpired{
            serverText(error, u"Время ответа на этот вопрос истекло. Задайте вопрос заново."_s)};
    }
    if (code == u"WORKFLOW_CONFIRMATION_REQUIRED")
        return TurnRefusal::ConfirmationRequired{error.message};
    if (code == u"agent_channel_paused")
        return TurnRefusal::ChannelPaused{error.message};
    return TurnRefusal::Rejected{error};
}

} // namespace

TurnRefusal TurnRefusal::fromServerError(const ServerError &error)
{
    if (error.status == 403)
        return TurnRefusal(
            Forbidden{u"Писать в этот чат нельзя: он принадлежит другому человеку."_s});
    if (error.status == 409 && error.code)
        return TurnRefusal(conflict(error));
    return TurnRefusal(Rejected{error});
}

QString TurnRefusal::errorDescription() const
{
    struct Text
    {
        QString operator()(const ChatBusy &busy) const { return busy.message; }
        QString operator()(const InterruptNotFound &refusal) const { return refusal.text; }
        QString operator()(const InterruptAlreadyResolved &) const
        {
            return u"На этот вопрос уже ответили."_s;
        }
        QString operator()(const PauseExpired &refusal) const { return refusal.text; }
        QString operator()(const ConfirmationRequired &refusal) const { return refusal.message; }
        QString operator()(const ChannelPaused &refusal) const { return refusal.message; }
        QString operator()(const Forbidden &refusal) const { return refusal.text; }
        QString operator()(const Rejected &refusal) const { return refusal.error.message; }
    };
    return std::visit(Text{}, value);
}

} // namespace velmorix::chat
