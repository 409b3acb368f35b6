#include "core/net/ServerSettings.h"

#include <QtCore/QSettings>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix {
namespace {

const QString kProgram = u"/usr/bin/velmorix"_s;
const QString kFlag = ServerSettings::launchArgument.toString();

TEST(ServerSettingsTest, ReadsTheFirstLaunchOverride)
{
    struct Case
    {
        QStringList arguments;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {{kProgram}, std::nullopt},
        {{kProgram, kFlag}, std::nullopt},
        {{kProgram, kFlag, u"chat.example.ru"_s}, u"https://chat.example.ru"_s},
        {{kProgram, kFlag, u"http://chat.example.ru"_s}, std::nullopt},
        {{kProgram, kFlag, u"a.example.ru"_s, kFlag, u"b.example.ru"_s}, u"https://a.example.ru"_s},
        {{kProgram, kFlag + u"=a.example.ru"_s}, std::nullopt},
        {{kProgram, u"-velmorixserverurl"_s, u"a.example.ru"_s}, std::nullopt},
    };
    for (const Case &c : cases) {
        const ServerSettings settings(u"velmorix.test.args"_s, c.arguments);
        const auto origin = settings.launchOverride()
                                ? std::optional(settings.launchOverride()->originText())
                                : std::nullopt;
        EXPECT_EQ(origin, c.expected) << c.arguments.join(u' ').toStdString();
    }
}

TEST(ServerSettingsTest, SavesReadsAndClearsTheStoredOrigin)
{
    const ServerSettings settings(u"velmorix.test.store"_s, {kProgram});
    EXPECT_EQ(settings.storedAddress(), std::nullopt);

    const auto address = ServerAddress::parse(u"https://chat.example.ru:8443");
    settings.save(address);
    EXPECT_EQ(settings.storedAddress(), address);
    EXPECT_EQ(QSettings(u"Velmorix"_s, u"velmorix.test.store"_s).value(u"serverOrigin"_s),
              QVariant(u"https://chat.example.ru:8443"_s));

    settings.save(std::nullopt);
    EXPECT_EQ(settings.storedAddress(), std::nullopt);
}

TEST(ServerSettingsTest, HandEditedValuesAreNormalisedOrRefused)
{
    const ServerSettings settings(u"velmorix.test.edited"_s, {kProgram});
    QSettings raw(u"Velmorix"_s, u"velmorix.test.edited"_s);
    raw.setValue(u"serverOrigin"_s, u"  CHAT.example.ru/x "_s);
    raw.sync();
    EXPECT_EQ(settings.storedAddress()->originText(), u"https://chat.example.ru"_s);
    raw.setValue(u"serverOrigin"_s, u"http://chat.example.ru"_s);
    raw.sync();
    EXPECT_EQ(settings.storedAddress(), std::nullopt);
    raw.setValue(u"serverOrigin"_s, 42);
    raw.sync();
    EXPECT_EQ(settings.storedAddress(), std::nullopt);
}

} // namespace
} // namespace velmorix
