#pragma once

#include "core/json/JSONValue.h"

#include <QCoro/QCoroTask>
#include <QtCore/QString>

#include <optional>

namespace velmorix::local {

// The private folder and files in which the local stores keep what they remember. Every function
// is synchronous and blocking: stores call them through runOffThread. Failures are
// LocalStorageError.
namespace localStorage {

// The XDG data folder + "/Velmorix", beside the sealed secrets; empty when the system names none.
QString storageDirectory();

// Creates the folder and its missing parents with 0700; existing folders keep their permissions.
void createPrivateDirectory(const QString &path);

// The parent folder as createPrivateDirectory, then the bytes written aside with 0600, flushed,
// renamed into place and the folder flushed: a reader sees the whole old or the whole new file.
void writePrivateFile(const QString &path, const QByteArray &bytes);

// The file's JSON. Only a file that does not exist reads as nothing: any other failure to read it
// (a folder in its place, refused access, an I/O error) is Unavailable, so a store never starts
// empty over a file it merely could not read. Bytes that do not parse are Corrupted.
std::optional<JSONValue> readJSONFile(const QString &path);

// Compact, sorted keys, "/" unescaped, through writePrivateFile.
void writeJSONFile(const QString &path, const JSONValue &value);

// The two above on a pool thread, awaited without blocking the caller's thread.
QCoro::Task<std::optional<JSONValue>> readJSONFileOffThread(QString path);
QCoro::Task<> writeJSONFileOffThread(QString path, JSONValue value);

} // namespace localStorage

} // namespace velmorix::local
