#include "ui/appmodel/ServerChoice.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QSettings>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace velmorix::ui {
namespace {

// Counts the warnings Qt reports while it lives.
class WarningCounter
{
public:
    WarningCounter() { s_count = 0, m_previous = qInstallMessageHandler(&record); }
    ~WarningCounter() { qInstallMessageHandler(m_previous); }
    int count() const { return s_count; }

private:
    static void record(QtMsgType type, const QMessageLogContext &, const QString &)
    {
        if (type == QtWarningMsg)
            ++s_count;
    }

    static inline int s_count = 0;
    QtMessageHandler m_previous = nullptr;
};

constexpr QStringView suite = u"ru.velmorix.test.server-choice";

void storeRaw(const std::optional<QString> &value)
{
    QSettings settings(u"Velmorix"_s, suite.toString());
    if (value)
        settings.setValue(u"serverOrigin"_s, *value);
    else
        settings.remove(u"serverOrigin"_s);
    settings.sync();
}

TEST(ServerChoiceTest, SourcesInOrderWithBadValuesSkipped)
{
    struct Case
    {
        const char *name;
        std::optional<QString> launch;
        std::optional<QString> stored;
        QVariant managed;
        QString expected;
        int warnings;
    };
    const QString builtIn = ServerAddress::builtInDefault().originText();
    const Case cases[] = {
        {"launch argument first", u"https://launch.example.ru"_s, u"https://stored.example.ru"_s,
         u"https://managed.example.ru"_s, u"https://launch.example.ru"_s, 0},
        {"then the stored choice", std::nullopt, u"https://stored.example.ru"_s,
         u"https://managed.example.ru"_s, u"https://stored.example.ru"_s, 0},
        {"then the administrator's default", std::nullopt, std::nullopt,
         u"https://managed.example.ru"_s, u"https://managed.example.ru"_s, 0},
        {"then the built-in default", std::nullopt, std::nullopt, QVariant(), builtIn, 0},
        {"bad launch argument", u"http://launch.example.ru"_s, u"https://stored.example.ru"_s,
         QVariant(), u"https://stored.example.ru"_s, 1},
        {"bad stored choice", std::nullopt, u"not a server at all"_s,
         u"https://managed.example.ru"_s, u"https://managed.example.ru"_s, 1},
        {"administrator's default that does not parse", std::nullopt, std::nullopt,
         u"ftp://managed.example.ru"_s, builtIn, 1},
        {"administrator's default that is no text", std::nullopt, std::nullopt,
         QVariant(QStringList{u"https://a.example.ru"_s, u"https://b.example.ru"_s}), builtIn, 1},
        {"everything bad", u"::"_s, u"::"_s, u"::"_s, builtIn, 3},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        storeRaw(row.stored);
        QStringList arguments{u"velmorix"_s};
        if (row.launch)
            arguments << u"-VelmorixServerURL"_s << *row.launch;
        const ServerChoice choice(suite.toString(), arguments,
                                  [managed = row.managed] { return managed; });

        const WarningCounter warnings;
        EXPECT_EQ(choice.initial().originText(), row.expected);
        EXPECT_EQ(warnings.count(), row.warnings);
    }
    storeRaw(std::nullopt);
}

TEST(ServerChoiceTest, AdministratorsDefaultComesFromTheFirstFolderThatSetsIt)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const auto folder = [&root](const QString &name) { return root.filePath(name); };
    const auto write = [&](const QString &name, const QByteArray &content) {
        QDir().mkpath(folder(name) + u"/Velmorix"_s);
        QFile file(folder(name) + u"/Velmorix/Velmorix.conf"_s);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    };
    write(u"empty"_s, "[General]\nOther=1\n");
    write(u"first"_s, "[General]\nVelmorixDefaultServer=https://first.example.ru\n");
    write(u"second"_s, "[General]\nVelmorixDefaultServer=https://second.example.ru\n");

    EXPECT_EQ(ServerChoice::managedDefaultIn({folder(u"missing"_s), folder(u"empty"_s),
                                              folder(u"first"_s), folder(u"second"_s)}),
              QVariant(u"https://first.example.ru"_s));
    EXPECT_EQ(ServerChoice::managedDefaultIn({folder(u"second"_s), folder(u"first"_s)}),
              QVariant(u"https://second.example.ru"_s));
    EXPECT_FALSE(ServerChoice::managedDefaultIn({folder(u"empty"_s)}).isValid());
}

} // namespace
} // namespace velmorix::ui
