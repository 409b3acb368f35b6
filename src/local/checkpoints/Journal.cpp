#include "local/checkpoints/Journal.h"

#include "core/async/AsyncMutex.h"
#include "core/secrets/PrivateFiles.h"
#include "local/support/Descriptor.h"
#include "local/support/LocalStorage.h"
#include "local/support/LocalStorageError.h"
#include "local/support/PosixError.h"
#include "local/support/RunOffThread.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>

using namespace Qt::StringLiterals;

namespace velmorix::local {

struct Journal::State
{
    QString directory;
    QTimeZone zone;
    AsyncMutex mutex;
};

namespace {

QString dayFileIn(const QString &directory, const QTimeZone &zone, const QDateTime &date)
{
    const QDate day = date.toTimeZone(zone).date();
    const QString name =
        QString::asprintf("%04d-%02d-%02d.jsonl", day.isValid() ? day.year() : 0,
                          day.isValid() ? day.month() : 0, day.isValid() ? day.day() : 0);
    return directory + u'/' + name;
}

// One write of the whole line at the end of the file. A last line left without its line feed (a
// crash in the middle of a write) is closed first, so the new line is not glued to it.
void appendLine(const QString &path, QByteArray line)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        throw LocalStorageError::unavailable(path, errno);
    const Descriptor file(fd);
    try {
        const struct stat info = file.status();
        if (info.st_size > 0) {
            char last = '\n';
            if (::pread(file.raw(), &last, 1, info.st_size - 1) == 1 && last != '\n')
                line.prepend('\n');
        }
        file.writeAll(line);
    } catch (const PosixError &error) {
        throw LocalStorageError::unavailable(path, error.code);
    }
}

void appendEntry(const QString &directory, const QTimeZone &zone, const JournalEntry &entry)
{
    localStorage::createPrivateDirectory(directory);
    const QString path = dayFileIn(directory, zone, entry.at);
    QByteArray line = entry.toJSON().encode();
    line.append('\n');
    appendLine(path, std::move(line));
}

std::vector<JournalEntry> readRecent(const QString &directory, int limit)
{
    std::vector<JournalEntry> entries;
    QStringList names;
    const int fd =
        ::open(QFile::encodeName(directory).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return entries;
    try {
        names = Descriptor(fd).entries();
    } catch (const PosixError &) {
        return entries;
    }
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const QString &name) { return !name.endsWith(".jsonl"_L1); }),
                names.end());
    std::sort(names.begin(), names.end(), std::greater<>());
    for (const QString &name : names) {
        const privateFiles::ReadResult read = privateFiles::readWhole(directory + u'/' + name);
        if (read.outcome != privateFiles::ReadResult::Outcome::Read)
            continue;
        const QByteArrayView bytes = read.bytes;
        qsizetype end = bytes.size();
        while (end > 0) {
            const qsizetype feed = bytes.first(end).lastIndexOf('\n');
            const QByteArrayView piece = bytes.sliced(feed + 1, end - feed - 1);
            end = std::max<qsizetype>(feed, 0);
            if (piece.isEmpty())
                continue;
            try {
                if (std::optional<JournalEntry> entry =
                        JournalEntry::fromJSON(JSONValue::parseData(piece))) {
                    entries.push_back(std::move(*entry));
                    if (static_cast<int>(entries.size()) >= limit)
                        return entries;
                }
            } catch (const JSONValue::Failure &) {
            }
        }
    }
    return entries;
}

} // namespace

Journal::Journal(QString directory, QTimeZone zone) : m_state(std::make_shared<State>())
{
    m_state->directory = std::move(directory);
    m_state->zone = std::move(zone);
}

Journal::~Journal() = default;

QString Journal::dayFile(const QDateTime &date) const
{
    return dayFileIn(m_state->directory, m_state->zone, date);
}

QCoro::Task<> Journal::append(JournalEntry entry, std::stop_token stop)
{
    const std::shared_ptr<State> state = m_state;
    const AsyncMutex::Guard held = co_await state->mutex.lock(stop);
    std::function<void()> work = [directory = state->directory, zone = state->zone,
                                  entry = std::move(entry)] {
        appendEntry(directory, zone, entry);
    };
    co_await runOffThread(std::move(work));
}

QCoro::Task<std::vector<JournalEntry>> Journal::recent(int limit, std::stop_token stop)
{
    if (limit < 1)
        co_return std::vector<JournalEntry>();
    const std::shared_ptr<State> state = m_state;
    const AsyncMutex::Guard held = co_await state->mutex.lock(stop);
    auto result = std::make_shared<std::vector<JournalEntry>>();
    std::function<void()> work = [directory = state->directory, limit, result] {
        *result = readRecent(directory, limit);
    };
    co_await runOffThread(std::move(work));
    std::vector<JournalEntry> entries = *result;
    co_return entries;
}

} // namespace velmorix::local
