#include "desktop/hotkeys/GlobalHotKeys.h"

#include "desktop/hotkeys/HotKeyBackend.h"
#include "tests/support/CoroutineTesting.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::desktop {
namespace {

// The desktop's side: records what it was asked and refuses the identifiers it is told to.
class FakeHotKeyBackend final : public HotKeyBackend
{
public:
    struct Asked
    {
        std::uint32_t identifier;
        KeyCombination combination;
    };

    std::vector<Asked> asked;
    std::set<std::uint32_t> refused;

    QCoro::Task<std::optional<GlobalHotKey::Refusal>>
    registerKey(std::uint32_t identifier, KeyCombination combination, QString) override
    {
        asked.push_back(Asked{identifier, std::move(combination)});
        if (refused.contains(identifier))
            co_return GlobalHotKey::Refusal::Taken;
        co_return std::nullopt;
    }

    void press(std::uint32_t identifier) { Q_EMIT pressed(identifier); }
};

class GlobalHotKeysTest : public ::testing::Test
{
protected:
    GlobalHotKeysTest()
    {
        auto backend = std::make_unique<FakeHotKeyBackend>();
        desktop = backend.get();
        hotKeys = std::make_unique<GlobalHotKeys>(std::move(backend));
    }

    GlobalHotKeys::Result create(std::uint32_t keyCode, std::uint32_t mask, QString name)
    {
        return runToEnd(hotKeys->create(keyCode, mask, [this, name] { runs.push_back(name); }));
    }

    FakeHotKeyBackend *desktop = nullptr;
    std::unique_ptr<GlobalHotKeys> hotKeys;
    std::vector<QString> runs;
};

TEST_F(GlobalHotKeysTest, IdentifiersFollowCreationOrderAlsoAfterARefusal)
{
    desktop->refused = {1};
    const GlobalHotKeys::Result quickInput = create(49, 0x0800, u"quick input"_s);
    const GlobalHotKeys::Result stop = create(47, 0x1900, u"stop"_s);

    EXPECT_EQ(quickInput, GlobalHotKeys::Result(GlobalHotKey::Refusal::Taken));
    EXPECT_EQ(stop, GlobalHotKeys::Result(GlobalHotKey{2}));
    ASSERT_EQ(desktop->asked.size(), 2u);
    EXPECT_EQ(desktop->asked[0].identifier, 1u);
    EXPECT_EQ(desktop->asked[0].combination.trigger(), u"ALT+space"_s);
    EXPECT_EQ(desktop->asked[1].identifier, 2u);
    EXPECT_EQ(desktop->asked[1].combination.trigger(), u"CTRL+ALT+LOGO+period"_s);

    // The refused key recorded no action.
    desktop->press(1);
    EXPECT_TRUE(runs.empty());
    desktop->press(2);
    desktop->press(2);
    EXPECT_EQ(runs, (std::vector<QString>{u"stop"_s, u"stop"_s}));
}

TEST_F(GlobalHotKeysTest, AnUnknownIdentifierRunsNothing)
{
    ASSERT_EQ(create(49, 0x0800, u"quick input"_s), GlobalHotKeys::Result(GlobalHotKey{1}));
    desktop->press(7);
    hotKeys->fire(0);
    EXPECT_TRUE(runs.empty());
    hotKeys->fire(1);
    EXPECT_EQ(runs, (std::vector<QString>{u"quick input"_s}));
}

TEST_F(GlobalHotKeysTest, AKeyTheDesktopCannotNameIsRefusedWithoutAskingIt)
{
    EXPECT_EQ(create(0x7A, 0, u"F1"_s), GlobalHotKeys::Result(GlobalHotKey::Refusal::Unsupported));
    EXPECT_TRUE(desktop->asked.empty());
    // Its identifier is spent all the same.
    EXPECT_EQ(create(49, 0x0800, u"quick input"_s), GlobalHotKeys::Result(GlobalHotKey{2}));
}

} // namespace
} // namespace velmorix::desktop
