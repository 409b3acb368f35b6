#include "app/LaunchArguments.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::app {
namespace {

const QString kProgram = u"/usr/bin/velmorix"_s;
const QString kFolder = u"/home/user/work"_s;

TEST(LaunchArgumentsTest, TurnsTheCommandLineIntoOneRequest)
{
    struct Case
    {
        QStringList arguments;
        InstanceMessage expected;
    };
    const Case cases[] = {
        {{}, {u"activate"_s, {}}},
        {{u"-VelmorixServerURL"_s, u"chat.example.ru"_s}, {u"activate"_s, {}}},
        {{u"--ask"_s, u"a.txt"_s, u"../b.pdf"_s, u"/tmp/c"_s},
         {u"ask-files"_s, {u"/home/user/work/a.txt"_s, u"/home/user/b.pdf"_s, u"/tmp/c"_s}}},
        // The desktop entry's "Open with" passes the files alone.
        {{u"/tmp/x y.png"_s}, {u"ask-files"_s, {u"/tmp/x y.png"_s}}},
        {{u"--ask"_s}, {u"ask-files"_s, {}}},
        {{u"--ask"_s, u"--"_s, u"-odd-name"_s}, {u"ask-files"_s, {u"/home/user/work/-odd-name"_s}}},
        {{u"--ask"_s, u"a"_s, u"-VelmorixServerURL"_s, u"x.ru"_s, u"b"_s},
         {u"ask-files"_s, {u"/home/user/work/a"_s, u"/home/user/work/b"_s}}},
        {{u"--ask-text"_s, u"  что это?\n"_s}, {u"ask-text"_s, {u"  что это?\n"_s}}},
        {{u"--ask-text"_s, u"--ask"_s}, {u"ask-text"_s, {u"--ask"_s}}},
        {{u"--ask-text"_s, u""_s}, {u"ask-text"_s, {u""_s}}},
        {{u"--toggle-quick-input"_s}, {u"toggle-quick-input"_s, {}}},
        {{u"--stop-all-work"_s}, {u"stop-all-work"_s, {}}},
    };
    for (const Case &c : cases) {
        const auto parsed = LaunchArguments::parse(QStringList{kProgram} + c.arguments, kFolder);
        const auto *message = std::get_if<InstanceMessage>(&parsed);
        ASSERT_NE(message, nullptr) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(*message, c.expected) << c.arguments.join(u' ').toStdString();
    }
}

TEST(LaunchArgumentsTest, RefusesWhatItCannotRead)
{
    struct Case
    {
        QStringList arguments;
        QString error;
    };
    const Case cases[] = {
        {{u"--ask-text"_s}, u"После --ask-text укажите текст."_s},
        {{u"--ask"_s, u"a"_s, u"--ask-text"_s, u"b"_s}, u"Укажите только одну команду."_s},
        {{u"--stop-all-work"_s, u"--toggle-quick-input"_s}, u"Укажите только одну команду."_s},
        {{u"--stop-all-work"_s, u"file"_s}, u"Лишний аргумент «file»."_s},
        {{u"--ask-text"_s, u"a"_s, u"b"_s}, u"Лишний аргумент «b»."_s},
        {{u"--frobnicate"_s}, u"Неизвестный параметр «--frobnicate»."_s},
    };
    for (const Case &c : cases) {
        const auto parsed = LaunchArguments::parse(QStringList{kProgram} + c.arguments, kFolder);
        const auto *error = std::get_if<LaunchArguments::Error>(&parsed);
        ASSERT_NE(error, nullptr) << c.arguments.join(u' ').toStdString();
        EXPECT_EQ(error->text, c.error);
    }
}

} // namespace
} // namespace velmorix::app
