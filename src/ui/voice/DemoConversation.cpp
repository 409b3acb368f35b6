#include "ui/voice/DemoConversation.h"

#include "chat/voice/VoiceModeModel.h"

#include <QtQml/QQmlEngine>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

chat::VoiceModeModel::Phase phaseNamed(const QString &name)
{
    using Phase = chat::VoiceModeModel::Phase;
    if (name == "connecting"_L1)
        return Phase::Connecting;
    if (name == "listening"_L1)
        return Phase::Listening;
    if (name == "thinking"_L1)
        return Phase::Thinking;
    if (name == "speaking"_L1)
        return Phase::Speaking;
    if (name == "error"_L1)
        return Phase::Error;
    if (name != "idle"_L1)
        qWarning("DemoConversation: unknown phase \"%s\"", qPrintable(name));
    return Phase::Idle;
}

} // namespace

DemoConversation::DemoConversation(QObject *parent) : QObject(parent)
{
    rebuild();
}

DemoConversation::~DemoConversation() = default;

void DemoConversation::setPhase(const QString &phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    rebuild();
}

void DemoConversation::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    rebuild();
}

void DemoConversation::setMicrophoneEnabled(bool enabled)
{
    if (enabled == m_isMicrophoneEnabled)
        return;
    m_isMicrophoneEnabled = enabled;
    rebuild();
}

void DemoConversation::setLevel(double level)
{
    if (level == m_level)
        return;
    m_level = level;
    rebuild();
}

QObject *DemoConversation::model() const
{
    return m_model.get();
}

void DemoConversation::rebuild()
{
    auto next = chat::VoiceModeModel::demo(
        phaseNamed(m_phase), m_error.isEmpty() ? std::nullopt : std::optional<QString>(m_error),
        m_isMicrophoneEnabled, m_level);
    QQmlEngine::setObjectOwnership(next.get(), QQmlEngine::CppOwnership);
    std::unique_ptr<chat::VoiceModeModel> old = std::exchange(m_model, std::move(next));
    Q_EMIT modelChanged();
}

} // namespace velmorix::ui
