#include "ui/composer/ComposerRules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

using composer::ComposerSlots;
using composer::ComposerState;
using Input = ComposerSlots::Input;
using Action = ComposerSlots::Action;

TEST(ComposerSlots, InputAndLastSlotFollowRunningWaitingContentAndDictation)
{
    const struct
    {
        const char *name;
        ComposerState state;
        ComposerSlots slots;
        bool submits;
    } cases[] = {
        {"idle, typed",
         {u"привет"_s, 0, false, false, false},
         {Input::textField, Action::send, true},
         true},
        {"idle, blank",
         {u" \n\t\u00A0\u2028"_s, 0, false, false, false},
         {Input::textField, Action::send, false},
         false},
        {"idle, one attachment and no text",
         {u""_s, 1, false, false, false},
         {Input::textField, Action::send, true},
         true},
        {"running, typed",
         {u"ещё"_s, 0, true, false, false},
         {Input::textField, Action::stop, false},
         false},
        {"running and waiting, nothing typed",
         {u"  "_s, 0, true, true, false},
         {Input::textField, Action::stop, false},
         false},
        {"running and waiting, typed",
         {u"да"_s, 0, true, true, false},
         {Input::textField, Action::send, true},
         true},
        {"running and waiting, attached",
         {u""_s, 2, true, true, false},
         {Input::textField, Action::send, true},
         true},
        {"waiting but not running counts as idle",
         {u""_s, 0, false, true, false},
         {Input::textField, Action::send, false},
         false},
        {"dictating",
         {u"текст"_s, 0, false, false, true},
         {Input::dictationStrip, Action::none, false},
         true},
        {"dictating while running",
         {u""_s, 0, true, false, true},
         {Input::dictationStrip, Action::none, false},
         false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(composer::composerSlots(c.state), c.slots) << c.name;
        EXPECT_EQ(composer::submits(c.state), c.submits) << c.name;
    }
}

TEST(ComposerSlots, DictationIsOfferedUnlessATurnRunsWithoutWaiting)
{
    EXPECT_TRUE(composer::canDictate({u""_s, 0, false, false, false}));
    EXPECT_FALSE(composer::canDictate({u""_s, 0, true, false, false}));
    EXPECT_TRUE(composer::canDictate({u""_s, 0, true, true, false}));
}

TEST(ComposerSlots, ModelButtonShowsTheChosenModelElseTheFirst)
{
    ComposerContext c;
    EXPECT_FALSE(composer::shownModel(c));
    c.models = {{u"a"_s, u"Альфа"_s, 1}, {u"b"_s, u"Бета"_s, std::nullopt}};
    EXPECT_EQ(composer::shownModel(c)->id, u"a"_s);
    c.modelID = u"b"_s;
    EXPECT_EQ(composer::shownModel(c)->id, u"b"_s);
    c.modelID = u"missing"_s;
    EXPECT_EQ(composer::shownModel(c)->id, u"a"_s);
    // Showing the first model does not choose it.
    EXPECT_EQ(c.modelID, u"missing"_s);
}

} // namespace
} // namespace velmorix::ui
