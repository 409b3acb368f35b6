#include "app/PlaceholderAppModel.h"

using namespace Qt::StringLiterals;

namespace velmorix::app {

PlaceholderAppModel::PlaceholderAppModel(QObject *parent) : QObject(parent) {}

void PlaceholderAppModel::setServerInput(const QString &text)
{
    if (text == m_serverInput)
        return;
    m_serverInput = text;
    Q_EMIT serverInputChanged();
}

bool PlaceholderAppModel::canSignIn() const
{
    return !m_serverInput.trimmed().isEmpty();
}

void PlaceholderAppModel::setLaunchesAtLogin(bool enabled)
{
    if (enabled == m_launchesAtLogin)
        return;
    m_launchesAtLogin = enabled;
    Q_EMIT launchesAtLoginChanged();
}

void PlaceholderAppModel::start()
{
    if (m_screen != u"launching"_s)
        return;
    m_screen = u"signIn"_s;
    Q_EMIT screenChanged();
}

} // namespace velmorix::app
