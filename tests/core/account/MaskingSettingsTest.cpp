#include "core/account/MaskingSettings.h"

#include "core/json/JSONValue.h"

#include <gtest/gtest.h>

namespace velmorix {
namespace {

TEST(MaskingSettingsTest, RequiresTheEnabledFlag)
{
    struct Case
    {
        const char *body;
        std::optional<MaskingSettings> expected;
    };
    const Case cases[] = {
        {R"({"chat_masking_enabled": true, "masking_required": true, "can_disable_masking": true})",
         MaskingSettings{true, true, true}},
        {R"({"chat_masking_enabled": true})", MaskingSettings{true, false, false}},
        {R"({"chat_masking_enabled": false, "masking_required": 1, "can_disable_masking": "true"})",
         MaskingSettings{false, false, false}},
        // No second key here, unlike the user reply.
        {R"({"chat_masking_enabled": true, "organization_masking_required": true})",
         MaskingSettings{true, false, false}},
        {R"({"masking_required": true, "can_disable_masking": true})", std::nullopt},
        {R"({"chat_masking_enabled": "true"})", std::nullopt},
        {R"({"chat_masking_enabled": 1})", std::nullopt},
        {"null", std::nullopt},
        {"true", std::nullopt},
        {R"([{"chat_masking_enabled": true}])", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MaskingSettings::fromJSON(JSONValue::parseData(QByteArrayView(c.body))),
                  c.expected)
            << c.body;
}

} // namespace
} // namespace velmorix
