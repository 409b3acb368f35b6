#include "core/async/AssignNotifying.h"

#include <QtCore/QString>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

// Stands in for a QObject: the "signal" counts how often it was emitted.
struct Holder
{
    std::optional<QString> value;
    int told = 0;

    void valueChanged() { ++told; }
};

TEST(AssignNotifyingTest, StoresAndTellsOnlyAValueThatDiffers)
{
    struct Case
    {
        std::optional<QString> held;
        std::optional<QString> incoming;
        bool changes;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, false}, {u"a"_s, u"a"_s, false}, {std::nullopt, u"a"_s, true},
        {u"a"_s, std::nullopt, true},        {u"a"_s, u"b"_s, true},  {u""_s, std::nullopt, true},
    };
    for (const Case &c : cases) {
        const QString trace =
            c.held.value_or(u"<none>"_s) + u" -> "_s + c.incoming.value_or(u"<none>"_s);
        SCOPED_TRACE(trace.toStdString());
        Holder holder{.value = c.held};
        EXPECT_EQ(assignNotifying(holder.value, c.incoming, &holder, &Holder::valueChanged),
                  c.changes);
        EXPECT_EQ(holder.value, c.incoming);
        EXPECT_EQ(holder.told, c.changes ? 1 : 0);
    }
}

} // namespace
} // namespace velmorix
