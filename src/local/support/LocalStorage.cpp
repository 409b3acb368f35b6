#include "local/support/LocalStorage.h"

#include "core/secrets/PrivateFiles.h"
#include "local/support/LocalStorageError.h"
#include "local/support/RunOffThread.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QStandardPaths>

#include <cerrno>
#include <memory>

using namespace Qt::StringLiterals;

namespace velmorix::local::localStorage {

QString storageDirectory()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        return {};
    return QDir(data).filePath(u"Velmorix"_s);
}

void createPrivateDirectory(const QString &path)
{
    errno = 0;
    if (!privateFiles::makeDirectory(path))
        throw LocalStorageError::unavailable(path, errno != 0 ? errno : EINVAL);
}

void writePrivateFile(const QString &path, const QByteArray &bytes)
{
    createPrivateDirectory(QFileInfo(path).path());
    errno = 0;
    if (!privateFiles::writeAtomically(path, bytes))
        throw LocalStorageError::unavailable(path, errno != 0 ? errno : EIO);
}

std::optional<JSONValue> readJSONFile(const QString &path)
{
    const privateFiles::ReadResult read = privateFiles::readWhole(path);
    switch (read.outcome) {
    case privateFiles::ReadResult::Outcome::Missing:
        return std::nullopt;
    case privateFiles::ReadResult::Outcome::Failed:
        throw LocalStorageError::unavailable(path, read.error != 0 ? read.error : EIO);
    case privateFiles::ReadResult::Outcome::Read:
        break;
    }
    try {
        return JSONValue::parseData(read.bytes);
    } catch (const JSONValue::Failure &) {
        throw LocalStorageError::corrupted(path);
    }
}

void writeJSONFile(const QString &path, const JSONValue &value)
{
    writePrivateFile(path, value.encode());
}

QCoro::Task<std::optional<JSONValue>> readJSONFileOffThread(QString path)
{
    auto result = std::make_shared<std::optional<JSONValue>>();
    std::function<void()> work = [path, result] { *result = readJSONFile(path); };
    co_await runOffThread(std::move(work));
    std::optional<JSONValue> value = *result;
    co_return value;
}

QCoro::Task<> writeJSONFileOffThread(QString path, JSONValue value)
{
    std::function<void()> work = [path = std::move(path), value = std::move(value)] {
        writeJSONFile(path, value);
    };
    co_await runOffThread(std::move(work));
}

} // namespace velmorix::local::localStorage
