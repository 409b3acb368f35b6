#include "ui/voice/ComposerVoice.h"

#include "chat/voice/DictationModel.h"
#include "chat/voice/VoiceModeModel.h"
#include "core/async/CancellationError.h"
#include "ui/voice/VoiceInputFace.h"

#include <QtQml/QQmlEngine>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

using Phase = chat::DictationModel::Phase;

QCoro::Task<> startDictation(chat::DictationModel *dictation, std::stop_token stop)
{
    co_await dictation->start(stop);
}

// The transcript reaches `deliver` only when the user is still in the chat it began in.
QCoro::Task<> finishDictation(chat::DictationModel *dictation, std::optional<QString> began,
                              std::function<QString()> scope,
                              std::function<void(const QString &)> deliver, std::stop_token stop)
{
    const QString transcript = co_await dictation->stop(stop);
    throwIfStopped(stop);
    const QString text = transcript.trimmed();
    if (text.isEmpty())
        co_return;
    const QString now = scope();
    if (!began || *began != now)
        co_return;
    deliver(text);
}

} // namespace

ComposerVoice::ComposerVoice(std::shared_ptr<chat::DictationModel> dictation,
                             MakeConversation makeConversation,
                             std::function<void(const QString &)> deliver,
                             std::function<bool()> voiceModeAvailability,
                             std::function<QString()> scope, QObject *parent)
    : QObject(parent), m_dictation(std::move(dictation)),
      m_makeConversation(std::move(makeConversation)), m_deliver(std::move(deliver)),
      m_voiceModeAvailability(std::move(voiceModeAvailability)), m_scope(std::move(scope))
{
    connect(m_dictation.get(), &chat::DictationModel::phaseChanged, this,
            &ComposerVoice::dictationChanged);
    connect(m_dictation.get(), &chat::DictationModel::levelsChanged, this,
            &ComposerVoice::levelsChanged);
    connect(m_dictation.get(), &chat::DictationModel::errorChanged, this,
            &ComposerVoice::dictationErrorChanged);
}

ComposerVoice::~ComposerVoice()
{
    if (m_conversation)
        m_conversation->stop();
}

QObject *ComposerVoice::conversationObject() const
{
    return m_conversation.get();
}

QString ComposerVoice::dictationPhase() const
{
    return VoiceInputFace::phaseName(m_dictation->phase());
}

bool ComposerVoice::isDictationActive() const
{
    return m_dictation->isRecording() || m_dictation->isProcessing();
}

bool ComposerVoice::isRecording() const
{
    return m_dictation->isRecording();
}

QList<double> ComposerVoice::levels() const
{
    return m_dictation->levels();
}

QString ComposerVoice::dictationError() const
{
    return m_dictation->errorText();
}

bool ComposerVoice::isVoiceModeAvailable() const
{
    return m_voiceModeAvailability && m_voiceModeAvailability();
}

void ComposerVoice::toggleDictation()
{
    switch (m_dictation->phase()) {
    case Phase::Idle:
        if (m_conversation)
            return;
        m_dictationScope = m_scope();
        m_tasks.run([dictation = m_dictation.get()](std::stop_token stop) {
            return startDictation(dictation, std::move(stop));
        });
        return;
    case Phase::Recording:
        m_tasks.run([dictation = m_dictation.get(), began = m_dictationScope, scope = m_scope,
                     deliver = m_deliver](std::stop_token stop) {
            return finishDictation(dictation, began, scope, deliver, std::move(stop));
        });
        return;
    case Phase::Starting:
    case Phase::Processing:
        return;
    }
}

void ComposerVoice::openConversation()
{
    if (m_conversation || !isVoiceModeAvailable() || m_dictation->phase() != Phase::Idle)
        return;
    m_conversation = m_makeConversation();
    if (!m_conversation)
        return;
    // The entry owns the model; the sheet only shows it.
    QQmlEngine::setObjectOwnership(m_conversation.get(), QQmlEngine::CppOwnership);
    Q_EMIT conversationChanged();
    m_conversation->start();
}

void ComposerVoice::closeConversation()
{
    std::unique_ptr<chat::VoiceModeModel> ended = std::move(m_conversation);
    if (ended)
        ended->stop();
    Q_EMIT conversationChanged();
}

void ComposerVoice::stopAll()
{
    m_dictation->cancel();
    closeConversation();
}

void ComposerVoice::dismissDictationError()
{
    m_dictation->dismissError();
}

QVariantMap ComposerVoice::inputButton(bool canDictate) const
{
    const VoiceInputFace face = VoiceInputFace::of(m_dictation->phase(), canDictate);
    return {{u"text"_s, face.text},
            {u"symbol"_s, face.symbol},
            {u"tone"_s, face.tone},
            {u"selected"_s, face.isSelected},
            {u"enabled"_s, face.isEnabled}};
}

void ComposerVoice::reconsiderAvailability()
{
    Q_EMIT availabilityChanged();
}

} // namespace velmorix::ui
