#pragma once

#include <QtCore/QByteArrayView>
#include <QtCore/QString>
#include <QtCore/QStringView>

namespace velmorix::local {

// Text from programs and files is measured, cut and paged in Unicode scalars, never in UTF-16
// units, so a cut never splits a character the agent would see as one.
namespace ScalarText {

qsizetype count(QStringView text);
// The first `scalars` scalars (all when there are fewer).
QString first(QStringView text, qsizetype scalars);
// The last `scalars` scalars (all when there are fewer).
QString last(QStringView text, qsizetype scalars);
// Up to `scalars` scalars starting at scalar `start`.
QString slice(QStringView text, qsizetype start, qsizetype scalars);
// Bytes as UTF-8, every invalid sequence replaced by U+FFFD.
QString decode(QByteArrayView bytes);

} // namespace ScalarText

} // namespace velmorix::local
