#include "ui/appmodel/AttachmentUploads.h"

#include "chat/library/FilesServicing.h"
#include "core/async/CancellationError.h"
#include "core/async/Suspension.h"
#include "ui/appmodel/AppModel.h"
#include "ui/appmodel/FilePicking.h"

#include <QtConcurrent/QtConcurrentRun>
#include <QtCore/QFile>
#include <QtCore/QFutureWatcher>
#include <QtCore/QMimeDatabase>
#include <QtCore/QVariantMap>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <exception>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

// One file of a batch as it goes to the server.
struct FileContent
{
    QByteArray data;
    QString contentType;
};

class Descriptor final
{
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The type of the name's extension alone, so a name without one (or only a leading dot, as a
// hidden file has) is plain bytes whatever else the name looks like.
QString contentTypeOf(const QString &fileName)
{
    const QString bytes = u"application/octet-stream"_s;
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= 0 || dot == fileName.size() - 1)
        return bytes;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(u"file"_s + fileName.mid(dot),
                                                           QMimeDatabase::MatchExtension);
    return type.isDefault() ? bytes : type.name();
}

// Blocking: runs on a pool thread. None for anything but a readable regular file.
std::optional<FileContent> readRegularFile(const QString &path, const QString &fileName)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat info = {};
    // stat follows a symbolic link to what it names. A pipe, device, socket or folder is refused
    // before it is opened: opening a pipe waits for a writer, reading a device may never end.
    if (native.isEmpty() || ::stat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    // Non-blocking and checked again once open, in case a pipe took the file's place meanwhile.
    const Descriptor fd(::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    FileContent content;
    content.data.reserve(static_cast<qsizetype>(info.st_size));
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t count = ::read(fd.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return std::nullopt;
        if (count == 0)
            break;
        content.data.append(buffer, count);
    }
    // The type database loads its data on first use, so it is asked here too, off the GUI thread.
    content.contentType = contentTypeOf(fileName);
    return content;
}

// Reads off the GUI thread; a stop ends only the wait, the read finishes on its own and is
// dropped.
QCoro::Task<std::optional<FileContent>> readOffThread(QString path, QString fileName,
                                                      std::stop_token stop)
{
    QFutureWatcher<std::optional<FileContent>> watcher;
    Suspension suspension(std::move(stop));
    QObject::connect(&watcher, &QFutureWatcherBase::finished, suspension.context(),
                     [&suspension] { suspension.wake(); });
    watcher.setFuture(QtConcurrent::run([path = std::move(path), fileName = std::move(fileName)] {
        try {
            return readRegularFile(path, fileName);
        } catch (...) {
            // Memory for the whole file could not be had: it is a file that cannot be read.
            return std::optional<FileContent>();
        }
    }));
    co_await suspension;
    co_return watcher.result();
}

} // namespace

AttachmentUploads::AttachmentUploads(QObject *parent) : QObject(parent) {}

AttachmentUploads::~AttachmentUploads() = default;

QString AttachmentUploads::failureText(const QString &fileName)
{
    return u"Не удалось загрузить «"_s + fileName + u"»."_s;
}

QVariantList AttachmentUploads::chips() const
{
    QVariantList chips;
    for (const chat::UploadedFile &file : m_attachments) {
        const bool isImage = file.contentType && file.contentType->startsWith(u"image/"_s);
        chips.append(
            QVariantMap{{u"id"_s, file.id}, {u"name"_s, file.name}, {u"isImage"_s, isImage}});
    }
    return chips;
}

void AttachmentUploads::upload(QList<QUrl> urls, std::shared_ptr<chat::FilesServicing> files)
{
    if (urls.isEmpty() || !files)
        return;
    m_batches.remove_if([](const TaskHandle &batch) { return !batch.isRunning(); });
    if (m_runningBatches++ == 0)
        Q_EMIT isUploadingChanged();
    const std::uint64_t generation = m_generation;
    m_batches.push_back(TaskHandle::start(
        [this, urls = std::move(urls), files = std::move(files), generation](std::stop_token stop) {
            return runBatch(urls, files, generation, std::move(stop));
        }));
}

void AttachmentUploads::pickAndUpload(std::shared_ptr<FilePicking> picker,
                                      std::shared_ptr<chat::FilesServicing> files)
{
    if (!picker || !files || m_pick.isRunning())
        return;
    m_pick = TaskHandle::start(
        [this, picker = std::move(picker), files = std::move(files)](std::stop_token stop) {
            return runPick(picker, files, std::move(stop));
        });
}

void AttachmentUploads::remove(const QString &id)
{
    if (std::erase_if(m_attachments,
                      [&id](const chat::UploadedFile &file) { return file.id == id; }) > 0)
        Q_EMIT attachmentsChanged();
}

std::vector<chat::UploadedFile> AttachmentUploads::take()
{
    std::vector<chat::UploadedFile> taken = std::exchange(m_attachments, {});
    if (!taken.empty())
        Q_EMIT attachmentsChanged();
    return taken;
}

void AttachmentUploads::restore(std::vector<chat::UploadedFile> attachments)
{
    if (attachments.empty())
        return;
    // Files that finished uploading while the send was under way stay, after the given-back
    // ones, which finished before them.
    attachments.insert(attachments.end(), std::make_move_iterator(m_attachments.begin()),
                       std::make_move_iterator(m_attachments.end()));
    m_attachments = std::move(attachments);
    Q_EMIT attachmentsChanged();
}

void AttachmentUploads::reset()
{
    ++m_generation;
    m_pick.cancel();
    m_batches.clear();
    if (std::exchange(m_runningBatches, 0) > 0)
        Q_EMIT isUploadingChanged();
    if (!m_attachments.empty()) {
        m_attachments.clear();
        Q_EMIT attachmentsChanged();
    }
}

QCoro::Task<> AttachmentUploads::runBatch(QList<QUrl> urls,
                                          std::shared_ptr<chat::FilesServicing> files,
                                          std::uint64_t generation, std::stop_token stop)
{
    for (const QUrl &url : std::as_const(urls)) {
        const QString name = url.fileName();
        std::optional<FileContent> content;
        if (url.isLocalFile())
            content = co_await readOffThread(url.toLocalFile(), name, stop);
        if (!content) {
            if (generation == m_generation)
                Q_EMIT failed(failureText(name));
            continue;
        }
        std::exception_ptr failure;
        try {
            chat::UploadedFile file = co_await files->upload(name, std::move(content->contentType),
                                                             std::move(content->data), stop);
            throwIfStopped(stop);
            if (generation == m_generation)
                append(std::move(file));
        } catch (const CancellationError &) {
            throw;
        } catch (...) {
            failure = std::current_exception();
        }
        if (!failure)
            continue;
        throwIfStopped(stop);
        if (generation == m_generation)
            Q_EMIT failed(AppModel::errorText(failure, failureText(name)));
    }
    batchEnded(generation);
}

QCoro::Task<> AttachmentUploads::runPick(std::shared_ptr<FilePicking> picker,
                                         std::shared_ptr<chat::FilesServicing> files,
                                         std::stop_token stop)
{
    QList<QUrl> urls = co_await picker->pickFiles(stop);
    throwIfStopped(stop);
    upload(std::move(urls), std::move(files));
}

void AttachmentUploads::append(chat::UploadedFile file)
{
    m_attachments.push_back(std::move(file));
    Q_EMIT attachmentsChanged();
}

void AttachmentUploads::batchEnded(std::uint64_t generation)
{
    if (generation != m_generation)
        return;
    if (--m_runningBatches == 0)
        Q_EMIT isUploadingChanged();
}

} // namespace velmorix::ui
