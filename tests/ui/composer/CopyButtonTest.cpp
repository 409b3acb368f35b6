#include "tests/support/CoroutineTesting.h"
#include "tests/ui/composer/ComposerHarness.h"

#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

TEST(CopyButton, CopiesThroughTheClipboardAndConfirmsForAWhile)
{
    ComposerHarness harness;
    auto object = harness.create(R"(
        Row { spacing: 10
            CopyButton { objectName: "bare"; text: "" }
            CopyButton { objectName: "labelled"; text: "def main():\n    pass"; label: "Копировать"
                         confirmationDuration: 50 }
        })");
    auto *row = qobject_cast<QQuickItem *>(object.get());
    ASSERT_NE(row, nullptr);
    QQuickWindow &window = harness.show(*row);
    auto *bare = findItem(*row, "bare");
    auto *labelled = findItem(*row, "labelled");
    EXPECT_EQ(QSizeF(bare->width(), bare->height()), QSizeF(28, 26));

    QGuiApplication::clipboard()->setText(u"прежнее"_s);
    QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(*labelled));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"def main():\n    pass"_s);
    EXPECT_TRUE(labelled->property("copied").toBool());
    EXPECT_EQ(findItem(*labelled, "copyLabel")->property("text").toString(), u"Скопировано"_s);
    EXPECT_EQ(findItem(*labelled, "copySymbol")->property("name").toString(), u"checkmark"_s);
    ASSERT_TRUE(runEventsUntil([&] { return !labelled->property("copied").toBool(); }));
    EXPECT_EQ(findItem(*labelled, "copyLabel")->property("text").toString(), u"Копировать"_s);

    // An empty text still replaces what was there and confirms.
    QTest::mouseClick(&window, Qt::LeftButton, {}, centreOf(*bare));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
    EXPECT_TRUE(bare->property("copied").toBool());
}

} // namespace
} // namespace velmorix::ui
