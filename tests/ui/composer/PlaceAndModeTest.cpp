#include "ui/composer/ExecutionPlace.h"
#include "ui/composer/PermissionMode.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

TEST(PlaceAndMode, CasesInOrderWithRawTextsTitlesAndSymbols)
{
    const struct
    {
        PermissionMode mode;
        const char16_t *raw;
        const char16_t *title;
        const char16_t *symbol;
    } modes[] = {
        {PermissionMode::plan, u"plan", u"План", u"list.bullet.clipboard"},
        {PermissionMode::ask, u"ask", u"Спрашивать", u"hand.raised"},
        {PermissionMode::autoEdit, u"autoEdit", u"Правки без вопросов", u"pencil.and.outline"},
        {PermissionMode::sandbox, u"sandbox", u"Самостоятельно в песочнице", u"shippingbox"},
        {PermissionMode::full, u"full", u"Разрешено всё", u"lock.open"},
    };
    const auto all = chat::allCases<PermissionMode>();
    ASSERT_EQ(all.size(), std::size(modes));
    for (std::size_t i = 0; i < all.size(); ++i) {
        const auto &m = modes[i];
        EXPECT_EQ(all[i], m.mode);
        EXPECT_EQ(chat::toWire(m.mode), QString::fromUtf16(m.raw));
        // Each raw text makes its own mode back: the mapping is one to one.
        EXPECT_EQ(chat::fromWire<PermissionMode>(QString::fromUtf16(m.raw)), m.mode);
        EXPECT_EQ(title(m.mode), QString::fromUtf16(m.title));
        EXPECT_EQ(symbol(m.mode), QString::fromUtf16(m.symbol));
        EXPECT_FALSE(detail(m.mode).isEmpty());
    }
    EXPECT_EQ(detail(PermissionMode::full),
              u"Делает всё сам, без вопросов и без песочницы: любые команды и файлы на этом "
              u"компьютере, действия в программах — без подтверждений."_s);

    const auto places = chat::allCases<ExecutionPlace>();
    ASSERT_EQ(places.size(), 3u);
    EXPECT_EQ(places[0], ExecutionPlace::conversation);
    EXPECT_EQ(places[1], ExecutionPlace::cloud);
    EXPECT_EQ(places[2], ExecutionPlace::thisMac);
    EXPECT_EQ(title(ExecutionPlace::thisMac), u"Этот компьютер"_s);
    EXPECT_EQ(symbol(ExecutionPlace::conversation), u"bubble.left.and.bubble.right"_s);
}

TEST(PlaceAndMode, ARawTextInAnyOtherSpellingMakesNoMode)
{
    for (const QString &text : {u"Ask"_s, u"ASK"_s, u" ask"_s, u"ask "_s, u""_s, u"autoedit"_s})
        EXPECT_FALSE(chat::fromWire<PermissionMode>(text)) << text.toStdString();
}

} // namespace
} // namespace velmorix::ui
