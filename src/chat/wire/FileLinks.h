#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QString>

#include <optional>

namespace velmorix::chat {

// Server paths of a stored file, relative to the server's origin. The id is percent-encoded as
// one path segment ("/" included), so an id can never reach another endpoint.
namespace FileLinks {

QString content(const QString &fileID);
QString thumbnail(const QString &fileID);
// The id encoded as one path segment.
QString encodedSegment(const QString &fileID);
// Strict percent-decoding: none when a "%" is not followed by two hex digits or the decoded
// bytes are not UTF-8.
std::optional<QString> percentDecoded(QByteArrayView text);

} // namespace FileLinks

} // namespace velmorix::chat
