#include "ui/appmodel/AttachmentUploads.h"

#include "chat/library/FilesService.h"
#include "core/async/CancellationError.h"
#include "core/async/Suspension.h"
#include "tests/support/CoroutineTesting.h"
#include "tests/support/FixedToken.h"
#include "tests/support/ServerDouble.h"
#include "tests/support/ServerDoubleClient.h"
#include "ui/appmodel/FilePicking.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QSet>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTimer>

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <memory>

// The composer's attachments uploaded through the real files service to the server double, from
// files in a fresh folder.

namespace velmorix::ui {
namespace {

using namespace Qt::StringLiterals;

// The file dialog, answered by the test while it is open.
class HeldPicker final : public FilePicking
{
public:
    struct State
    {
        int opened = 0;
        bool closedByStop = false;
        QList<QUrl> chosen;
        Suspension *waiting = nullptr;
    };

    QCoro::Task<QList<QUrl>> pickFiles(std::stop_token stop) override
    {
        return pick(state, std::move(stop));
    }

    bool isOpen() const { return state->waiting != nullptr; }
    // An empty list is the user's cancel.
    void answer(QList<QUrl> chosen)
    {
        state->chosen = std::move(chosen);
        if (state->waiting)
            state->waiting->wake();
    }

    std::shared_ptr<State> state = std::make_shared<State>();

private:
    static QCoro::Task<QList<QUrl>> pick(std::shared_ptr<State> state, std::stop_token stop)
    {
        ++state->opened;
        Suspension suspension(std::move(stop));
        state->waiting = &suspension;
        try {
            co_await suspension;
        } catch (const CancellationError &) {
            state->waiting = nullptr;
            state->closedByStop = true;
            throw;
        }
        state->waiting = nullptr;
        co_return QList<QUrl>(state->chosen);
    }
};

class AttachmentUploadsTest : public ::testing::Test
{
protected:
    AttachmentUploadsTest()
    {
        server.on("POST", u"/api/v1/files/").handle([this](const RecordedRequest &request) {
            return replyTo(request);
        });
        QObject::connect(&uploads, &AttachmentUploads::failed, &uploads,
                         [this](const QString &text) { alerts.append(text); });
        QObject::connect(&uploads, &AttachmentUploads::isUploadingChanged, &uploads,
                         [this] { uploadingChanges.append(uploads.isUploading()); });
    }

    ~AttachmentUploadsTest() override
    {
        // A reader stuck opening a pipe would hold a pool thread, and with it the test program's
        // exit: a writer that comes and goes lets it through.
        for (const QString &pipe : std::as_const(pipes)) {
            const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
        }
    }

    QString pathOf(const QString &name) const { return dir.filePath(name); }

    QUrl file(const QString &name, const QByteArray &content = "content")
    {
        QFile out(pathOf(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        return QUrl::fromLocalFile(pathOf(name));
    }

    QUrl pipe(const QString &name)
    {
        EXPECT_EQ(::mkfifo(QFile::encodeName(pathOf(name)).constData(), 0600), 0);
        pipes.append(pathOf(name));
        return QUrl::fromLocalFile(pathOf(name));
    }

    QUrl link(const QString &name, const QString &target)
    {
        EXPECT_TRUE(QFile::link(pathOf(target), pathOf(name)));
        return QUrl::fromLocalFile(pathOf(name));
    }

    QUrl folder(const QString &name)
    {
        EXPECT_TRUE(QDir(dir.path()).mkdir(name));
        return QUrl::fromLocalFile(pathOf(name));
    }

    void upload(QList<QUrl> urls) { uploads.upload(std::move(urls), files); }

    bool runUntilIdle()
    {
        return runEventsUntil([this] { return !uploads.isUploading(); });
    }

    QStringList attachedNames() const
    {
        QStringList names;
        for (const chat::UploadedFile &file : uploads.attachments())
            names.append(file.name);
        return names;
    }

    QList<RecordedRequest> uploadRequests() const { return server.requestsTo(u"/api/v1/files/"); }

    // The server stores the file under its name (or the id the test gives it) and reports the
    // type it was sent, unless told to leave the type out.
    ScriptedReply replyTo(const RecordedRequest &request)
    {
        const QString body = QString::fromUtf8(request.body);
        const QString name =
            QRegularExpression(uR"re(filename="([^"]*)")re"_s).match(body).captured(1);
        const QString type =
            QRegularExpression(u"Content-Type: ([^\r\n]*)"_s).match(body).captured(1);
        if (refusals.contains(name))
            return ScriptedReply::json(413, QByteArray(R"({"detail":")") +
                                                refusals.at(name).toUtf8() + R"("})");
        const QString id = ids.contains(name) ? ids.at(name) : u"id-"_s + name;
        const QString meta =
            typeless.contains(name) ? u"{}"_s : uR"({"content_type":"%1"})"_s.arg(type);
        ScriptedReply reply = ScriptedReply::json(
            200, uR"({"id":"%1","filename":"%2","meta":%3})"_s.arg(id, name, meta).toUtf8());
        if (held.contains(name))
            reply.keptOpen();
        return reply;
    }

    QTemporaryDir dir;
    ServerDouble server;
    std::shared_ptr<chat::FilesService> files =
        std::make_shared<chat::FilesService>(clientOf(server, std::make_shared<FixedToken>()));
    // What the server does with a file of a given name.
    std::map<QString, QString> ids;
    std::map<QString, QString> refusals;
    QSet<QString> typeless;
    // Answered only when the test finishes the open replies.
    QSet<QString> held;
    QStringList pipes;

    AttachmentUploads uploads;
    QStringList alerts;
    QList<bool> uploadingChanges;
};

TEST_F(AttachmentUploadsTest, TheTypeComesFromTheExtensionAndTheChipFromTheServersType)
{
    const struct
    {
        QString name;
        QByteArray sentType;
        bool serverGivesType;
        bool isImage;
    } cases[] = {
        {u"photo.png"_s, "image/png", true, true},
        {u"notes"_s, "application/octet-stream", true, false},
        // The type database knows the name, but it has no extension.
        {u"Makefile"_s, "application/octet-stream", true, false},
        {u"scan.png"_s, "image/png", false, false},
        {u"report.pdf"_s, "application/pdf", true, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name.toStdString());
        const QByteArray content("\x89PNG\r\n\x1a\n\0bytes", 14);
        if (!row.serverGivesType)
            typeless.insert(row.name);
        const qsizetype before = uploadRequests().size();

        upload({file(row.name, content)});
        ASSERT_TRUE(runUntilIdle());

        ASSERT_EQ(uploadRequests().size(), before + 1);
        const RecordedRequest request = uploadRequests().last();
        EXPECT_EQ(request.target, "/api/v1/files/?process=false");
        const QByteArray part = "Content-Disposition: form-data; name=\"file\"; filename=\"" +
                                row.name.toUtf8() + "\"\r\nContent-Type: " + row.sentType +
                                "\r\n\r\n" + content + "\r\n";
        EXPECT_TRUE(request.body.contains(part)) << request.body.toStdString();
        const QVariantList chips = uploads.chips();
        ASSERT_EQ(chips.size(), 1);
        EXPECT_EQ(chips[0].toMap(), (QVariantMap{{u"id"_s, QString(u"id-"_s + row.name)},
                                                 {u"name"_s, row.name},
                                                 {u"isImage"_s, row.isImage}}));
        EXPECT_TRUE(alerts.isEmpty());
        uploads.take();
    }
}

TEST_F(AttachmentUploadsTest, AFileThatFailsIsReportedAndTheBatchGoesOn)
{
    file(u"real.txt"_s);
    pipe(u"pipe"_s);
    const QString cannotLoad = u"Не удалось загрузить «b.txt»."_s;
    const struct
    {
        const char *what;
        std::function<QUrl()> middle;
        QString alert;
        qsizetype requests;
    } cases[] = {
        {"gone", [this] { return QUrl::fromLocalFile(pathOf(u"b.txt"_s)); }, cannotLoad, 2},
        {"a folder", [this] { return folder(u"b.txt"_s); }, cannotLoad, 2},
        {"a dangling link", [this] { return link(u"b.txt"_s, u"nothing"_s); }, cannotLoad, 2},
        // Opening it would wait for a writer that never comes.
        {"a pipe", [this] { return pipe(u"b.txt"_s); }, cannotLoad, 2},
        {"a link to a pipe", [this] { return link(u"b.txt"_s, u"pipe"_s); }, cannotLoad, 2},
        {"a device", [] { return QUrl::fromLocalFile(u"/dev/zero"_s); },
         u"Не удалось загрузить «zero»."_s, 2},
        {"not on this computer", [] { return QUrl(u"https://example.org/b.txt"_s); }, cannotLoad,
         2},
        {"refused by the server",
         [this] {
             refusals[u"b.txt"_s] = u"Файл слишком большой."_s;
             return file(u"b.txt"_s);
         },
         u"Файл слишком большой."_s, 3},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.what);
        const QUrl middle = row.middle();
        const qsizetype before = uploadRequests().size();

        upload({file(u"a.txt"_s), middle, file(u"c.txt"_s)});
        ASSERT_TRUE(runUntilIdle());

        EXPECT_EQ(attachedNames(), (QStringList{u"a.txt"_s, u"c.txt"_s}));
        EXPECT_EQ(alerts, QStringList{row.alert});
        EXPECT_EQ(uploadRequests().size() - before, row.requests);
        uploads.take();
        alerts.clear();
        QFile::remove(pathOf(u"b.txt"_s));
        QDir(dir.path()).rmdir(u"b.txt"_s);
        refusals.clear();
    }
}

TEST_F(AttachmentUploadsTest, ALinkCountsAsTheFileItNames)
{
    file(u"real.png"_s);

    upload({link(u"shortcut.png"_s, u"real.png"_s)});
    ASSERT_TRUE(runUntilIdle());

    EXPECT_EQ(attachedNames(), QStringList{u"shortcut.png"_s});
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(AttachmentUploadsTest, OverlappingBatchesKeepUploadingUntilTheLastEnds)
{
    held.insert(u"slow.txt"_s);
    upload({file(u"slow.txt"_s)});
    ASSERT_TRUE(server.waitForRequests(1));

    upload({file(u"quick.txt"_s)});
    ASSERT_TRUE(runEventsUntil([this] { return uploads.attachments().size() == 1; }));
    EXPECT_TRUE(uploads.isUploading()) << "the slow batch still runs";

    server.finishOpenStreams();
    ASSERT_TRUE(runUntilIdle());
    EXPECT_EQ(attachedNames(), (QStringList{u"quick.txt"_s, u"slow.txt"_s}));
    EXPECT_EQ(uploadingChanges, (QList<bool>{true, false}));
}

TEST_F(AttachmentUploadsTest, ABatchOfAnEarlierComposerAddsNothing)
{
    held.insert(u"old.txt"_s);
    upload({file(u"kept.txt"_s), file(u"old.txt"_s)});
    ASSERT_TRUE(runEventsUntil([this] { return uploadRequests().size() == 2; }));
    ASSERT_EQ(attachedNames(), QStringList{u"kept.txt"_s});

    uploads.reset();
    EXPECT_TRUE(uploads.attachments().empty());
    EXPECT_FALSE(uploads.isUploading());

    held.insert(u"new.txt"_s);
    upload({file(u"new.txt"_s)});
    ASSERT_TRUE(runEventsUntil([this] { return uploadRequests().size() == 3; }));
    // The earlier batch's upload is given up, and its end lowers no flag of the new one.
    ASSERT_TRUE(server.waitForClientClosedReplies(1));
    EXPECT_TRUE(uploads.isUploading());
    server.finishOpenStreams();
    ASSERT_TRUE(runUntilIdle());

    EXPECT_EQ(attachedNames(), QStringList{u"new.txt"_s});
    EXPECT_TRUE(alerts.isEmpty()) << "a given-up upload is no failure";
    EXPECT_EQ(uploadingChanges, (QList<bool>{true, false, true, false}));
}

TEST_F(AttachmentUploadsTest, RemovingTakesEveryAttachmentWithThatId)
{
    ids[u"a.txt"_s] = u"same"_s;
    ids[u"c.txt"_s] = u"same"_s;
    upload({file(u"a.txt"_s), file(u"b.txt"_s), file(u"c.txt"_s), file(u"d.txt"_s)});
    ASSERT_TRUE(runUntilIdle());

    uploads.remove(u"same"_s);

    EXPECT_EQ(attachedNames(), (QStringList{u"b.txt"_s, u"d.txt"_s}));
}

TEST_F(AttachmentUploadsTest, AttachmentsGivenBackGoAheadOfLaterOnes)
{
    upload({file(u"a.txt"_s)});
    ASSERT_TRUE(runUntilIdle());

    const std::vector<chat::UploadedFile> taken = uploads.take();
    ASSERT_EQ(taken.size(), 1U);
    EXPECT_TRUE(uploads.attachments().empty());
    upload({file(u"b.txt"_s)});
    ASSERT_TRUE(runUntilIdle());
    uploads.restore(taken);

    EXPECT_EQ(attachedNames(), (QStringList{u"a.txt"_s, u"b.txt"_s}));
}

TEST_F(AttachmentUploadsTest, NoFilesStartNothing)
{
    upload({});
    uploads.upload({file(u"a.txt"_s)}, nullptr);

    EXPECT_FALSE(uploads.isUploading());
    EXPECT_TRUE(uploadingChanges.isEmpty());
    EXPECT_TRUE(uploadRequests().isEmpty());
}

TEST_F(AttachmentUploadsTest, TheDialogsChoiceIsUploadedAndItsCancelChangesNothing)
{
    auto picker = std::make_shared<HeldPicker>();

    uploads.pickAndUpload(picker, files);
    ASSERT_TRUE(picker->isOpen());
    uploads.pickAndUpload(picker, files);
    EXPECT_EQ(picker->state->opened, 1) << "one dialog at a time";
    picker->answer({});
    ASSERT_TRUE(runEventsUntil([&picker] { return !picker->isOpen(); }));
    EXPECT_TRUE(uploadingChanges.isEmpty());

    uploads.pickAndUpload(picker, files);
    ASSERT_TRUE(picker->isOpen());
    picker->answer({file(u"a.png"_s), file(u"b.txt"_s)});
    ASSERT_TRUE(runEventsUntil([this] { return uploads.attachments().size() == 2; }));
    EXPECT_EQ(attachedNames(), (QStringList{u"a.png"_s, u"b.txt"_s}));
    EXPECT_EQ(uploadingChanges, (QList<bool>{true, false}));
}

TEST_F(AttachmentUploadsTest, AResetClosesAnOpenDialog)
{
    auto picker = std::make_shared<HeldPicker>();
    uploads.pickAndUpload(picker, files);
    ASSERT_TRUE(picker->isOpen());

    uploads.reset();

    ASSERT_TRUE(runEventsUntil([&picker] { return picker->state->closedByStop; }));
    uploads.pickAndUpload(picker, files);
    EXPECT_EQ(picker->state->opened, 2) << "the next attach opens a dialog again";
}

} // namespace
} // namespace velmorix::ui
