#pragma once

#include "desktop/hotkeys/GlobalHotKey.h"

#include <QCoro/QCoroTask>
#include <QtCore/QObject>

#include <functional>
#include <memory>
#include <unordered_map>
#include <variant>

namespace velmorix::desktop {

class HotKeyBackend;

// The process's global keys: hands out identifiers, keeps each registered key's action and runs
// it on the main thread when the key is pressed. There is no unregistering.
class GlobalHotKeys : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void()>;
    using Result = std::variant<GlobalHotKey, GlobalHotKey::Refusal>;

    explicit GlobalHotKeys(std::unique_ptr<HotKeyBackend> backend, QObject *parent = nullptr);
    ~GlobalHotKeys() override;

    // keyCode and modifierMask as on a Mac keyboard (see KeyCombination). The identifier is
    // taken at once, in call order, also when the desktop then refuses; a refused key records
    // no action.
    QCoro::Task<Result> create(std::uint32_t keyCode, std::uint32_t modifierMask, Action action,
                               QString description = {});

    // Runs the action registered under `identifier`, if any.
    void fire(std::uint32_t identifier) const;

private:
    std::unique_ptr<HotKeyBackend> m_backend;
    std::uint32_t m_nextIdentifier = 1;
    std::unordered_map<std::uint32_t, Action> m_actions;
};

} // namespace velmorix::desktop
