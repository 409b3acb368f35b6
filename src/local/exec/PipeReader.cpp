#include "local/exec/PipeReader.h"

#include "local/exec/ScalarText.h"

namespace velmorix::local {

using namespace Qt::StringLiterals;

const QString PipeReader::cutMarker = u"\n…[вывод обрезан]…\n"_s;

PipeReader::PipeReader(qsizetype limit)
    // A scalar takes at most four bytes, so this many bytes always hold half the limit in scalars
    // however the text is made.
    : m_limit(limit), m_halfBytes(4 * std::max<qsizetype>(limit / 2, 0) + 4)
{}

void PipeReader::append(QByteArrayView bytes)
{
    if (m_head.size() < m_halfBytes) {
        const qsizetype taken = std::min(bytes.size(), m_halfBytes - m_head.size());
        m_head.append(bytes.first(taken));
        bytes = bytes.sliced(taken);
    }
    if (bytes.isEmpty())
        return;
    m_tail.append(bytes);
    if (m_tail.size() > 2 * m_halfBytes) {
        m_tail.remove(0, m_tail.size() - m_halfBytes);
        m_dropped = true;
    }
}

CapturedText PipeReader::result() const
{
    if (!m_dropped)
        return clampOutput(ScalarText::decode(QByteArray(m_head + m_tail)), m_limit);
    const qsizetype half = m_limit / 2;
    return {ScalarText::first(ScalarText::decode(m_head), half) + cutMarker +
                ScalarText::last(ScalarText::decode(m_tail), m_limit - half),
            true};
}

CapturedText clampOutput(const QString &text, qsizetype limit)
{
    if (ScalarText::count(text) <= limit)
        return {text, false};
    const qsizetype half = limit / 2;
    return {ScalarText::first(text, half) + PipeReader::cutMarker +
                ScalarText::last(text, limit - half),
            true};
}

} // namespace velmorix::local
