#include "ui/conversation/ConversationPresenter.h"

#include "chat/conversation/ConversationModel.h"
#include "chat/markdown/LinkPolicy.h"
#include "ui/conversation/LinkOpening.h"

#include <QtCore/QVariantMap>

#include <utility>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

ConversationPresenter::ConversationPresenter(chat::ConversationModel *model, Inputs inputs,
                                             QObject *parent)
    : QObject(parent), m_model(model),
      m_rows(model->messageList(), std::move(inputs.bridge), inputs.frames),
      m_links(std::move(inputs.links)), m_emptyTitle(std::move(inputs.emptyTitle)),
      m_suggestions(std::move(inputs.suggestions))
{
    using Model = chat::ConversationModel;
    connect(&m_rows, &ConversationRows::hasMessagesChanged, this, [this] {
        Q_EMIT hasMessagesChanged();
        Q_EMIT showsEmptyStateChanged();
    });
    for (auto signal : {&Model::flagsChanged, &Model::phaseChanged, &Model::noticeChanged,
                        &Model::hasEarlierMessagesChanged}) {
        connect(model, signal, this, &ConversationPresenter::readModel);
    }
    readModel();
}

QVariant ConversationPresenter::questionValue() const
{
    return m_question ? QVariant::fromValue(*m_question) : QVariant();
}

QVariantList ConversationPresenter::suggestionList() const
{
    return ui::suggestionList(m_suggestions);
}

void ConversationPresenter::setQuestion(std::optional<PendingQuestion> question)
{
    if (m_question == question)
        return;
    m_question = std::move(question);
    Q_EMIT questionChanged();
}

void ConversationPresenter::loadEarlier()
{
    if (m_model)
        m_model->loadEarlier();
}

void ConversationPresenter::answer(const QString &text)
{
    if (m_model)
        m_model->answer(text, {});
}

void ConversationPresenter::send(const QString &text)
{
    if (m_model)
        m_model->send(text, {});
}

void ConversationPresenter::stop()
{
    if (m_model)
        m_model->stop();
}

void ConversationPresenter::showActionAt(int row, const QString &actionKey)
{
    if (const std::optional<ActionSummary> action = m_rows.actionFor(row, actionKey))
        Q_EMIT showAction(*action);
}

void ConversationPresenter::pickSuggestion(int index)
{
    if (index >= 0 && std::size_t(index) < m_suggestions.size())
        Q_EMIT suggest(m_suggestions[std::size_t(index)]);
}

QString ConversationPresenter::textOf(int row) const
{
    return m_rows.textOf(row);
}

QString ConversationPresenter::codeOf(int row) const
{
    return m_rows.codeOf(row);
}

void ConversationPresenter::openLink(const QUrl &url)
{
    if (!m_links)
        return;
    // Asked again here: whatever reaches this call, only what the policy lets open goes out.
    if (const std::optional<QUrl> allowed =
            chat::LinkPolicy::openableLink(url.toString(QUrl::FullyEncoded))) {
        m_links->open(*allowed);
    }
}

void ConversationPresenter::readModel()
{
    if (!m_model)
        return;
    const bool isRunning = m_model->isTurnActive();
    if (std::exchange(m_isRunning, isRunning) != isRunning)
        Q_EMIT isRunningChanged();
    const bool isLoading = m_model->phase().is(chat::ConversationPhase::Kind::Loading);
    if (std::exchange(m_isLoading, isLoading) != isLoading) {
        Q_EMIT isLoadingChanged();
        Q_EMIT showsEmptyStateChanged();
    }
    std::optional<QString> notice;
    if (m_model->notice())
        notice = m_model->noticeText();
    if (std::exchange(m_notice, notice) != notice)
        Q_EMIT noticeChanged();
    const bool hasEarlier = m_model->hasEarlierMessages();
    if (std::exchange(m_hasEarlier, hasEarlier) != hasEarlier)
        Q_EMIT hasEarlierChanged();
}

} // namespace velmorix::ui
