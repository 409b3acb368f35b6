#pragma once

#include <QtCore/QByteArrayView>

namespace velmorix {

// The end of the complete UTF-8 characters in data[from, to); what follows them is the start of
// a character still to come. -1 when an invalid sequence occurs (overlong forms, surrogates and
// values above U+10FFFF included).
qsizetype completeUtf8End(QByteArrayView data, qsizetype from, qsizetype to);

} // namespace velmorix
