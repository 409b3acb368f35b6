#include "desktop/hotkeys/GlobalHotKeys.h"

#include "desktop/hotkeys/HotKeyBackend.h"

#include <QtCore/QPointer>

using namespace Qt::StringLiterals;

namespace velmorix::desktop {

GlobalHotKeys::GlobalHotKeys(std::unique_ptr<HotKeyBackend> backend, QObject *parent)
    : QObject(parent), m_backend(std::move(backend))
{
    connect(m_backend.get(), &HotKeyBackend::pressed, this, &GlobalHotKeys::fire);
}

GlobalHotKeys::~GlobalHotKeys() = default;

QCoro::Task<GlobalHotKeys::Result> GlobalHotKeys::create(std::uint32_t keyCode,
                                                         std::uint32_t modifierMask, Action action,
                                                         QString description)
{
    const std::uint32_t identifier = m_nextIdentifier++;
    const std::optional<KeyCombination> combination =
        KeyCombination::fromMac(keyCode, modifierMask);
    if (!combination)
        co_return GlobalHotKey::Refusal::Unsupported;
    if (description.isEmpty())
        description = u"Velmorix"_s;
    QPointer self(this);
    const std::optional<GlobalHotKey::Refusal> refusal =
        co_await m_backend->registerKey(identifier, *combination, std::move(description));
    if (!self)
        co_return GlobalHotKey::Refusal::Unavailable;
    if (refusal)
        co_return *refusal;
    m_actions.insert_or_assign(identifier, std::move(action));
    co_return GlobalHotKey{identifier};
}

void GlobalHotKeys::fire(std::uint32_t identifier) const
{
    const auto found = m_actions.find(identifier);
    if (found == m_actions.end())
        return;
    // A copy: the action may register further keys, which can move the stored one.
    const Action action = found->second;
    action();
}

} // namespace velmorix::desktop
