#pragma once

#include <QtCore/QByteArrayView>

class QString;

namespace velmorix::chat {

// The end of the complete UTF-8 characters in data[from, to); what follows them is the start of
// a character still to come. -1 when an invalid sequence occurs (overlong forms, surrogates and
// values above U+10FFFF included).
qsizetype completeUtf8End(QByteArrayView data, qsizetype from, qsizetype to);

// Appends the text of UTF-8 that continues a text, without a temporary string on the way: as
// QString::fromUtf8 gives it, except that a byte order mark at its start is kept (it is a
// character of the text there, not a mark).
void appendDecodedUtf8(QString &out, QByteArrayView bytes);

// The text of UTF-8 as QString::fromUtf8 gives it, except that a byte order mark at its start
// is kept, as appendDecodedUtf8 keeps it.
QString decodedUtf8(QByteArrayView bytes);

} // namespace velmorix::chat
