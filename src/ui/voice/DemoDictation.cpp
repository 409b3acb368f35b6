#include "ui/voice/DemoDictation.h"

#include "chat/voice/DictationModel.h"
#include "ui/voice/DemoLevels.h"

#include <QtQml/QQmlEngine>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

chat::DictationModel::Phase phaseNamed(const QString &name)
{
    using Phase = chat::DictationModel::Phase;
    if (name == "starting"_L1)
        return Phase::Starting;
    if (name == "recording"_L1)
        return Phase::Recording;
    if (name == "processing"_L1)
        return Phase::Processing;
    if (name != "idle"_L1)
        qWarning("DemoDictation: unknown phase \"%s\"", qPrintable(name));
    return Phase::Idle;
}

} // namespace

DemoDictation::DemoDictation(QObject *parent) : QObject(parent)
{
    rebuild();
}

DemoDictation::~DemoDictation() = default;

void DemoDictation::setPhase(const QString &phase)
{
    if (phase == m_phase)
        return;
    m_phase = phase;
    rebuild();
}

void DemoDictation::setLevels(const QList<double> &levels)
{
    if (levels == m_levels)
        return;
    m_levels = levels;
    rebuild();
}

void DemoDictation::setError(const QString &error)
{
    if (error == m_error)
        return;
    m_error = error;
    rebuild();
}

QObject *DemoDictation::model() const
{
    return m_model.get();
}

void DemoDictation::setCannedLevels(int count)
{
    if (count == m_cannedLevels)
        return;
    m_cannedLevels = count;
    m_levels = demoLevels(count);
    rebuild();
}

void DemoDictation::rebuild()
{
    auto next = std::make_unique<chat::DictationModel>(
        phaseNamed(m_phase), m_levels,
        m_error.isEmpty() ? std::nullopt : std::optional<QString>(m_error));
    QQmlEngine::setObjectOwnership(next.get(), QQmlEngine::CppOwnership);
    // The old model goes after its users have been told about the new one.
    std::unique_ptr<chat::DictationModel> old = std::exchange(m_model, std::move(next));
    Q_EMIT modelChanged();
}

} // namespace velmorix::ui
