#pragma once

#include "core/json/JSONValue.h"
#include "local/rules/WorkspacePath.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <cstdint>
#include <optional>

namespace velmorix::local {

// A file of a working folder as "read_file" sees it: its size, and its whole content when it is
// text.
struct FileData
{
    std::int64_t size = 0;
    std::optional<QByteArray> content;
};

namespace FileReading {

// Larger text files are not read.
inline constexpr std::int64_t readCap = 52428800;

// Reached from the working folder without following a link; anything but a regular file is
// notFound. Synchronous.
FileData readFileData(const WorkspaceRoot &root, const QStringList &components);
// One page of the text, counted in Unicode scalars, or the binary answer when there is no content.
JSONValue readFileResult(const std::optional<QByteArray> &content, std::int64_t size,
                         std::int64_t offset, std::int64_t limit, const QString &path);

} // namespace FileReading

} // namespace velmorix::local
