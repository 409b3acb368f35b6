#include "design/PortalDesktopAppearance.h"

#include "core/bus/CallBus.h"

#include <QtDBus/QDBusArgument>
#include <QtDBus/QDBusMessage>
#include <QtDBus/QDBusVariant>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace velmorix::design {

namespace {

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString settingsInterface = u"org.freedesktop.portal.Settings"_s;
const QString appearanceNamespace = u"org.freedesktop.appearance"_s;
const QString colorSchemeKey = u"color-scheme"_s;
const QString interfaceNamespace = u"org.gnome.desktop.interface"_s;
const QString animationsKey = u"enable-animations"_s;

// A portal that does not answer within this long is taken to have no preference.
constexpr auto readTimeout = 500ms;

// Read() wraps the value in one variant more than ReadOne() does; unwrap every level.
QVariant unwrap(QVariant value)
{
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    if (value.userType() == qMetaTypeId<QDBusArgument>()) {
        const auto argument = value.value<QDBusArgument>();
        if (argument.currentType() == QDBusArgument::VariantType)
            return unwrap(qdbus_cast<QDBusVariant>(argument).variant());
    }
    return value;
}

} // namespace

PortalDesktopAppearance::PortalDesktopAppearance(QDBusConnection connection, QObject *parent)
    : DesktopAppearance(parent), m_connection(std::move(connection))
{
    if (!m_connection.isConnected())
        return;
    m_connection.connect(portalService, portalPath, settingsInterface, u"SettingChanged"_s, this,
                         SLOT(onSettingChanged(QDBusMessage)));
}

QCoro::Task<> PortalDesktopAppearance::start(std::stop_token stop)
{
    if (!m_connection.isConnected())
        co_return;
    const bool scheme = co_await read(appearanceNamespace, colorSchemeKey, stop);
    const bool motion = co_await read(interfaceNamespace, animationsKey, stop);
    if (scheme || motion)
        Q_EMIT changed();
}

QCoro::Task<bool> PortalDesktopAppearance::read(QString nameSpace, QString key,
                                                std::stop_token stop)
{
    auto message =
        QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface, u"Read"_s);
    message << nameSpace << key;
    const QDBusMessage reply =
        co_await callBus(m_connection, message, readTimeout, std::move(stop));
    if (!hasAnswer(reply))
        co_return false;
    co_return apply(nameSpace, key, reply.arguments().constFirst());
}

void PortalDesktopAppearance::onSettingChanged(const QDBusMessage &message)
{
    const QList<QVariant> arguments = message.arguments();
    if (arguments.size() != 3)
        return;
    if (apply(arguments[0].toString(), arguments[1].toString(), arguments[2]))
        Q_EMIT changed();
}

bool PortalDesktopAppearance::apply(const QString &nameSpace, const QString &key,
                                    const QVariant &value)
{
    const QVariant plain = unwrap(value);
    if (nameSpace == appearanceNamespace && key == colorSchemeKey) {
        // 0 no preference, 1 prefer dark, 2 prefer light.
        bool ok = false;
        const uint scheme = plain.toUInt(&ok);
        const bool dark = ok && scheme == 1;
        if (dark == m_prefersDark)
            return false;
        m_prefersDark = dark;
        return true;
    }
    if (nameSpace == interfaceNamespace && key == animationsKey) {
        if (plain.typeId() != QMetaType::Bool)
            return false;
        const bool reduce = !plain.toBool();
        if (reduce == m_reduceMotion)
            return false;
        m_reduceMotion = reduce;
        return true;
    }
    return false;
}

} // namespace velmorix::design
