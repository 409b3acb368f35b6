#pragma once

#include "desktop/hotkeys/GlobalHotKey.h"
#include "desktop/hotkeys/KeyCombination.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>

#include <memory>
#include <optional>

class QDBusConnection;

namespace velmorix::desktop {

// The desktop's facility for global shortcuts.
class HotKeyBackend : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The facility this session offers: the desktop portal's global shortcuts where the session
    // bus has them, else a key grab on an X11 display, else one that refuses every key (the
    // user then binds the command-line actions in the desktop's shortcut settings).
    static QCoro::Task<std::unique_ptr<HotKeyBackend>> forSession(QDBusConnection sessionBus);

    // Asks the desktop to deliver `combination` as `identifier`; gives its refusal, if any.
    // `description` is what the desktop may show the user beside the key.
    virtual QCoro::Task<std::optional<GlobalHotKey::Refusal>>
    registerKey(std::uint32_t identifier, KeyCombination combination, QString description) = 0;

Q_SIGNALS:
    // A registered key was pressed; emitted on the main thread.
    void pressed(quint32 identifier);
};

} // namespace velmorix::desktop
