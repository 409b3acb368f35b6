#include "ui/voice/VoiceModeController.h"

#include "chat/voice/VoiceModeModel.h"
#include "ui/voice/VoiceModeFace.h"

namespace velmorix::ui {

namespace {

using Phase = chat::VoiceModeModel::Phase;

} // namespace

VoiceModeController::VoiceModeController(QObject *parent) : QObject(parent) {}

QObject *VoiceModeController::modelObject() const
{
    return m_model;
}

void VoiceModeController::setModelObject(QObject *model)
{
    setModel(qobject_cast<chat::VoiceModeModel *>(model));
}

void VoiceModeController::setModel(chat::VoiceModeModel *model)
{
    if (model == m_model)
        return;
    if (m_model)
        m_model->disconnect(this);
    m_model = model;
    if (model != nullptr) {
        for (auto signal :
             {&chat::VoiceModeModel::phaseChanged, &chat::VoiceModeModel::levelChanged,
              &chat::VoiceModeModel::errorChanged,
              &chat::VoiceModeModel::isMicrophoneEnabledChanged})
            connect(model, signal, this, &VoiceModeController::changed);
        connect(model, &QObject::destroyed, this, &VoiceModeController::changed);
    }
    Q_EMIT modelChanged();
    Q_EMIT changed();
}

void VoiceModeController::setFrozenTime(const QVariant &time)
{
    if (time == m_frozenTime)
        return;
    m_frozenTime = time;
    Q_EMIT frozenTimeChanged();
    Q_EMIT changed();
}

std::optional<double> VoiceModeController::frozenSeconds() const
{
    bool ok = false;
    const double seconds = m_frozenTime.toDouble(&ok);
    return m_frozenTime.isValid() && ok ? std::optional<double>(seconds) : std::nullopt;
}

QString VoiceModeController::phase() const
{
    return VoiceModeFace::phaseName(m_model ? m_model->phase() : Phase::Idle);
}

QString VoiceModeController::statusText() const
{
    if (!m_model)
        return {};
    return VoiceModeFace::statusText(m_model->phase(), m_model->isMicrophoneEnabled(),
                                     m_model->error());
}

bool VoiceModeController::isError() const
{
    return m_model && m_model->phase() == Phase::Error;
}

double VoiceModeController::haloDiameter() const
{
    return m_model ? VoiceModeFace::haloDiameter(m_model->phase(), m_model->level())
                   : VoiceModeFace::haloBase;
}

QString VoiceModeController::orbState() const
{
    return VoiceModeFace::orb(m_model ? m_model->phase() : Phase::Idle, frozenSeconds()).state;
}

QVariant VoiceModeController::orbFrozenAt() const
{
    const auto frozen =
        VoiceModeFace::orb(m_model ? m_model->phase() : Phase::Idle, frozenSeconds()).frozenAt;
    return frozen ? QVariant(*frozen) : QVariant();
}

double VoiceModeController::orbOpacity() const
{
    return VoiceModeFace::orb(m_model ? m_model->phase() : Phase::Idle, frozenSeconds()).opacity;
}

bool VoiceModeController::isMicrophoneEnabled() const
{
    return !m_model || m_model->isMicrophoneEnabled();
}

bool VoiceModeController::canSend(const QString &draft) const
{
    return !VoiceModeFace::request(draft).isEmpty();
}

bool VoiceModeController::send(const QString &draft)
{
    const QString request = VoiceModeFace::request(draft);
    if (request.isEmpty() || !m_model)
        return false;
    m_model->send(request);
    return true;
}

void VoiceModeController::toggleMicrophone()
{
    if (m_model)
        m_model->toggleMicrophone();
}

} // namespace velmorix::ui
