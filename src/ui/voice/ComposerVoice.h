#pragma once

#include "core/async/TaskGroup.h"

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

namespace velmorix::chat {
class DictationModel;
class VoiceModeModel;
} // namespace velmorix::chat

namespace velmorix::ui {

// The one object through which the composer reaches speech: dictation into the chat it began
// in, and the spoken voice mode. It decides when dictation may start and where its text goes,
// when a conversation may open, and makes and ends the conversation's model; the speech work is
// the models'. One per sign-in; views reach it as a property handed down from the window.
class ComposerVoice : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The app model makes the voice entry.")
    Q_PROPERTY(QString dictationPhase READ dictationPhase NOTIFY dictationChanged)
    Q_PROPERTY(bool isDictationActive READ isDictationActive NOTIFY dictationChanged)
    Q_PROPERTY(bool isRecording READ isRecording NOTIFY dictationChanged)
    Q_PROPERTY(QList<double> levels READ levels NOTIFY levelsChanged)
    Q_PROPERTY(QString dictationError READ dictationError NOTIFY dictationErrorChanged)
    Q_PROPERTY(bool isVoiceModeAvailable READ isVoiceModeAvailable NOTIFY availabilityChanged)
    Q_PROPERTY(QObject *conversation READ conversationObject NOTIFY conversationChanged)

public:
    using MakeConversation = std::function<std::unique_ptr<chat::VoiceModeModel>()>;

    ComposerVoice(
        std::shared_ptr<chat::DictationModel> dictation, MakeConversation makeConversation,
        std::function<void(const QString &)> deliver, std::function<bool()> voiceModeAvailability,
        std::function<QString()> scope = [] { return QString(); }, QObject *parent = nullptr);
    ~ComposerVoice() override;

    chat::DictationModel &dictation() const { return *m_dictation; }
    chat::VoiceModeModel *conversation() const { return m_conversation.get(); }
    QObject *conversationObject() const;
    const std::optional<QString> &dictationScope() const { return m_dictationScope; }

    QString dictationPhase() const;
    bool isDictationActive() const;
    bool isRecording() const;
    QList<double> levels() const;
    QString dictationError() const;
    // Asks the owner each time it is read.
    bool isVoiceModeAvailable() const;

    // Starts dictation when idle and no conversation is open, stops it while recording, and
    // otherwise does nothing.
    Q_INVOKABLE void toggleDictation();
    Q_INVOKABLE void openConversation();
    Q_INVOKABLE void closeConversation();
    Q_INVOKABLE void stopAll();
    Q_INVOKABLE void dismissDictationError();
    // The voice input button's face ("text", "symbol", "tone", "selected", "enabled").
    Q_INVOKABLE QVariantMap inputButton(bool canDictate) const;

    // The owner says its state changed, so voice mode may have become available or not.
    void reconsiderAvailability();

Q_SIGNALS:
    void dictationChanged();
    void levelsChanged();
    void dictationErrorChanged();
    void availabilityChanged();
    void conversationChanged();

private:
    std::shared_ptr<chat::DictationModel> m_dictation;
    MakeConversation m_makeConversation;
    std::function<void(const QString &)> m_deliver;
    std::function<bool()> m_voiceModeAvailability;
    std::function<QString()> m_scope;
    std::unique_ptr<chat::VoiceModeModel> m_conversation;
    std::optional<QString> m_dictationScope;
    // Last: the dictation tasks stop before anything they use goes.
    TaskGroup m_tasks;
};

} // namespace velmorix::ui
