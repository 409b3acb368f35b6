#pragma once

#include "ui/conversation/ActionSummary.h"
#include "ui/conversation/ConversationRowList.h"
#include "ui/conversation/ConversationRows.h"
#include "ui/conversation/MediaBridge.h"
#include "ui/conversation/PendingQuestion.h"
#include "ui/conversation/PromptSuggestion.h"

#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtCore/QUrl>
#include <QtCore/QVariant>
#include <QtQmlIntegration/qqmlintegration.h>

#include <memory>
#include <optional>
#include <vector>

namespace velmorix::chat {
class ConversationModel;
} // namespace velmorix::chat

namespace velmorix::ui {

class FrameScheduler;
class LinkOpening;

// What the conversation pane shows of one open chat and where its actions go: the rows of the
// messages, whether a turn runs, the first load, the notice, earlier messages, the question
// waiting for an answer, and the empty state's title and chips. Stands in for the app model
// between one ConversationModel and the pane.
class ConversationPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the program")

    Q_PROPERTY(velmorix::ui::ConversationRowList *rows READ rows CONSTANT)
    Q_PROPERTY(bool hasMessages READ hasMessages NOTIFY hasMessagesChanged)
    Q_PROPERTY(bool isRunning READ isRunning NOTIFY isRunningChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    // No messages and not loading.
    Q_PROPERTY(bool showsEmptyState READ showsEmptyState NOTIFY showsEmptyStateChanged)
    Q_PROPERTY(bool hasNotice READ hasNotice NOTIFY noticeChanged)
    Q_PROPERTY(QString notice READ notice NOTIFY noticeChanged)
    Q_PROPERTY(bool hasEarlier READ hasEarlier NOTIFY hasEarlierChanged)
    Q_PROPERTY(bool hasQuestion READ hasQuestion NOTIFY questionChanged)
    // The PendingQuestion; undefined while none waits.
    Q_PROPERTY(QVariant question READ questionValue NOTIFY questionChanged)
    Q_PROPERTY(QString emptyTitle READ emptyTitle CONSTANT)
    // {systemImage, title, detail, prompt, hasPlace, place} per chip, in display order.
    Q_PROPERTY(QVariantList suggestions READ suggestionList CONSTANT)

public:
    struct Inputs
    {
        std::optional<MediaBridge> bridge;
        // Streaming changes wait for its frames; none applies them at once.
        FrameScheduler *frames = nullptr;
        std::shared_ptr<LinkOpening> links;
        QString emptyTitle;
        std::vector<PromptSuggestion> suggestions;
    };

    ConversationPresenter(chat::ConversationModel *model, Inputs inputs, QObject *parent = nullptr);

    ConversationRowList *rows() { return m_rows.list(); }
    ConversationRows &conversationRows() { return m_rows; }
    bool hasMessages() const { return m_rows.hasMessages(); }
    bool isRunning() const { return m_isRunning; }
    bool isLoading() const { return m_isLoading; }
    bool showsEmptyState() const { return !hasMessages() && !m_isLoading; }
    bool hasNotice() const { return m_notice.has_value(); }
    QString notice() const { return m_notice.value_or(QString()); }
    bool hasEarlier() const { return m_hasEarlier; }
    bool hasQuestion() const { return m_question.has_value(); }
    const std::optional<PendingQuestion> &question() const { return m_question; }
    QVariant questionValue() const;
    const QString &emptyTitle() const { return m_emptyTitle; }
    const std::vector<PromptSuggestion> &suggestions() const { return m_suggestions; }
    QVariantList suggestionList() const;

    // Filled by whoever knows what the turn asks.
    void setQuestion(std::optional<PendingQuestion> question);

    Q_INVOKABLE void loadEarlier();
    Q_INVOKABLE void answer(const QString &text);
    // For the composer.
    Q_INVOKABLE void send(const QString &text);
    Q_INVOKABLE void stop();
    // A step card of a row was pressed: showAction with that step.
    Q_INVOKABLE void showActionAt(int row, const QString &actionKey);
    Q_INVOKABLE void pickSuggestion(int index);
    // What a message's copy button and a code block's copy button copy, read when pressed.
    Q_INVOKABLE QString textOf(int row) const;
    Q_INVOKABLE QString codeOf(int row) const;
    // A link of a reply was clicked: opened outside when it may be, ignored otherwise.
    Q_INVOKABLE void openLink(const QUrl &url);

Q_SIGNALS:
    void hasMessagesChanged();
    void isRunningChanged();
    void isLoadingChanged();
    void showsEmptyStateChanged();
    void noticeChanged();
    void hasEarlierChanged();
    void questionChanged();
    // A step to show in the activity inspector.
    void showAction(const velmorix::ui::ActionSummary &action);
    void suggest(const velmorix::ui::PromptSuggestion &suggestion);

private:
    void readModel();

    QPointer<chat::ConversationModel> m_model;
    ConversationRows m_rows;
    std::shared_ptr<LinkOpening> m_links;
    const QString m_emptyTitle;
    const std::vector<PromptSuggestion> m_suggestions;
    bool m_isRunning = false;
    bool m_isLoading = false;
    std::optional<QString> m_notice;
    bool m_hasEarlier = false;
    std::optional<PendingQuestion> m_question;
};

} // namespace velmorix::ui
