#include "app/InstanceMessage.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::app {
namespace {

TEST(InstanceMessageTest, RoundTripsAnyText)
{
    const InstanceMessage messages[] = {
        {u"activate"_s, {}},
        {u"ask-text"_s, {u"Привет, \"мир\"\n\t\\ {\"kind\":\"stop-all-work\"}"_s}},
        {u"ask-files"_s, {u"/home/u/отчёт.pdf"_s, u""_s, u"/tmp/a b/c"_s}},
    };
    for (const InstanceMessage &message : messages) {
        const std::optional<InstanceMessage> decoded = InstanceMessage::decode(message.encode());
        ASSERT_TRUE(decoded.has_value()) << message.encode().toStdString();
        EXPECT_EQ(*decoded, message);
    }
}

TEST(InstanceMessageTest, RefusesAnythingButAKindAndTexts)
{
    const char *refused[] = {
        "",
        "{",
        "null",
        "[]",
        R"("ask-text")",
        R"({"arguments":[]})",
        R"({"kind":"","arguments":[]})",
        R"({"kind":7,"arguments":[]})",
        R"({"kind":"ask-text"})",
        R"({"kind":"ask-text","arguments":"x"})",
        R"({"kind":"ask-text","arguments":["x",1]})",
        R"({"kind":"ask-text","arguments":[null]})",
    };
    for (const char *text : refused) {
        EXPECT_EQ(InstanceMessage::decode(QByteArrayView(text)), std::nullopt) << text;
    }
}

} // namespace
} // namespace velmorix::app
