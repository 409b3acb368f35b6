#include "core/account/FeatureAccess.h"
#include "core/auth/SignInError.h"
#include "core/net/APIError.h"
#include "core/net/ServerError.h"
#include "ui/appmodel/AppModel.h"

#include <QtCore/QCoreApplication>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

TEST(AppModelUtilitiesTest, ErrorTextIsTheErrorsOwnTextElseTheFallback)
{
    const QString fallback = u"Не удалось войти."_s;
    struct Case
    {
        const char *name;
        std::exception_ptr error;
        QString expected;
    };
    const Case cases[] = {
        {"sign-in error", std::make_exception_ptr(SignInError(SignInError::Case::StateMismatch)),
         u"Ответ не относится к этому входу. Попробуйте войти ещё раз."_s},
        {"server refusal",
         std::make_exception_ptr(APIError::server(
             ServerError::fromReply(403, R"({"detail":"Нет доступа к организации"})"))),
         u"Нет доступа к организации"_s},
        {"refusal whose text is absent",
         std::make_exception_ptr(ServerError(500, std::nullopt, {}, std::nullopt, std::nullopt)),
         fallback},
        {"error without a text", std::make_exception_ptr(std::runtime_error("boom")), fallback},
        {"no error", nullptr, fallback},
    };
    for (const Case &row : cases)
        EXPECT_EQ(AppModel::errorText(row.error, fallback), row.expected) << row.name;
}

TEST(AppModelUtilitiesTest, QuotedPrefixesEveryLineEmptyOnesIncluded)
{
    const std::pair<QString, QString> cases[] = {
        {u"первая\n\nтретья"_s, u"> первая\n> \n> третья"_s},
        {u"строка\n"_s, u"> строка\n> "_s},
        {u""_s, u"> "_s},
        {u"one"_s, u"> one"_s},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(AppModel::quoted(text), expected) << text.toStdString();
}

TEST(AppModelUtilitiesTest, ScreenControlUnavailableTextFollowsTheTwoFeatures)
{
    const auto access = [](std::optional<bool> screen, std::optional<bool> files) {
        FeatureAccess result;
        if (screen)
            result.features.insert(u"desktop_screen"_s, {*screen, *screen, *screen, {}});
        if (files)
            result.features.insert(u"desktop_files"_s, {*files, *files, *files, {}});
        return result;
    };
    const QString switchedOff =
        u"Управление программами выключил администратор вашей организации."_s;
    const QString noFiles =
        u"Управление программами работает через связь этого компьютера с сервером, а работа с "
        u"компьютером выключена для вашей учётной записи. Её включает администратор "
        u"организации."_s;
    struct Case
    {
        std::optional<bool> screen;
        std::optional<bool> files;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {std::nullopt, true, switchedOff}, {false, true, switchedOff},
        {true, std::nullopt, noFiles},     {true, false, noFiles},
        {true, true, std::nullopt},        {std::nullopt, std::nullopt, switchedOff},
    };
    for (const Case &row : cases)
        EXPECT_EQ(AppModel::screenControlUnavailableText(access(row.screen, row.files)),
                  row.expected);
}

TEST(AppModelUtilitiesTest, AppVersionFallsBackWhenTheApplicationHasNone)
{
    const QString before = QCoreApplication::applicationVersion();
    QCoreApplication::setApplicationVersion(QString());
    EXPECT_EQ(AppModel::appVersion(), u"0.1.0");
    QCoreApplication::setApplicationVersion(u"2.4.1"_s);
    EXPECT_EQ(AppModel::appVersion(), u"2.4.1");
    QCoreApplication::setApplicationVersion(before);
}

} // namespace
} // namespace velmorix::ui
