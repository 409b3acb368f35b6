#include "app/AskService.h"

#include "app/InstanceMessage.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

using namespace Qt::StringLiterals;

namespace velmorix::app {
namespace {

class AskServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        for (const char *name : {"a.txt", "b.pdf"}) {
            QFile file(path(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir(m_folder.path()).mkdir(u"folder"_s));
        ASSERT_TRUE(QFile::link(path(u"a.txt"_s), path(u"link.txt"_s)));
    }

    QString path(const QString &name) const { return m_folder.filePath(name); }
    QUrl url(const QString &name) const { return QUrl::fromLocalFile(path(name)); }

    std::optional<QString> ask(const AskService::Request &request)
    {
        const AskService service(
            [this](const AskService::Input &input) { calls.push_back(input); });
        return service.askVelmorix(request);
    }

    QTemporaryDir m_folder;
    std::vector<AskService::Input> calls;
};

TEST_F(AskServiceTest, PassesTheLocalFilesInOrderAndNoText)
{
    EXPECT_EQ(ask({{path(u"b.pdf"_s), path(u"folder"_s), path(u"missing"_s), u"a.txt"_s,
                    u"/dev/null"_s, path(u"a.txt"_s), path(u"link.txt"_s)},
                   u"ignored"_s}),
              std::nullopt);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0], (AskService::Input{
                            std::nullopt, {url(u"b.pdf"_s), url(u"a.txt"_s), url(u"link.txt"_s)}}));
}

TEST_F(AskServiceTest, PassesTheTextUnchangedWhenNoFileIsUsable)
{
    const QString texts[] = {u"Что здесь написано?"_s, u"  \n"_s};
    for (const QString &text : texts) {
        calls.clear();
        EXPECT_EQ(ask({{path(u"folder"_s)}, text}), std::nullopt);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], (AskService::Input{text, {}}));
    }
}

TEST_F(AskServiceTest, NothingUsableGivesTheErrorTextAndNoCall)
{
    const AskService::Request requests[] = {
        {{}, std::nullopt},
        {{}, u""_s},
        {{path(u"folder"_s)}, std::nullopt},
        {{path(u"missing"_s), u"relative.txt"_s}, u""_s},
    };
    for (const AskService::Request &request : requests) {
        EXPECT_EQ(ask(request), u"Нечего передать в Velmorix: нет ни текста, ни файлов."_s)
            << request.files.join(u',').toStdString();
    }
    EXPECT_TRUE(calls.empty());
}

TEST_F(AskServiceTest, ReadsOnlyTheIntakeKindsOfMessages)
{
    const auto files = AskService::request({u"ask-files"_s, {u"/a"_s, u"/b"_s}});
    ASSERT_TRUE(files.has_value());
    EXPECT_EQ(files->files, (QStringList{u"/a"_s, u"/b"_s}));
    EXPECT_EQ(files->text, std::nullopt);

    const auto text = AskService::request({u"ask-text"_s, {u"привет"_s}});
    ASSERT_TRUE(text.has_value());
    EXPECT_TRUE(text->files.isEmpty());
    EXPECT_EQ(text->text, u"привет"_s);

    const auto bare = AskService::request({u"ask-text"_s, {}});
    ASSERT_TRUE(bare.has_value());
    EXPECT_EQ(ask(*bare), AskService::nothingToPassText.toString());

    EXPECT_EQ(AskService::request({u"activate"_s, {u"/a"_s}}), std::nullopt);
}

} // namespace
} // namespace velmorix::app
