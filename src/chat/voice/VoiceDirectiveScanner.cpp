#include "chat/voice/VoiceDirectiveScanner.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

namespace {

// Compared as code points: both lie in the Basic Multilingual Plane, one code unit each.
constexpr char16_t openBracket = u'\u27E6';
constexpr char16_t closeBracket = u'\u27E7';

void keep(VoiceDirectiveScanner::Result &result, QStringView tag, QStringView body)
{
    if (std::optional<VoiceDirective> directive = VoiceDirective::parse(tag, body))
        result.directives.push_back(std::move(*directive));
}

} // namespace

VoiceDirectiveScanner::Result VoiceDirectiveScanner::feed(QStringView piece)
{
    m_buffer.append(piece);
    return take(false);
}

VoiceDirectiveScanner::Result VoiceDirectiveScanner::finish()
{
    return take(true);
}

VoiceDirectiveScanner::Result VoiceDirectiveScanner::take(bool final)
{
    Result result;
    const QStringView text(m_buffer);
    // Everything before `pos` is handled; the buffer drops it once, at the end.
    qsizetype pos = 0;
    for (;;) {
        if (m_inside) {
            const QString marker = QChar(openBracket) + u'/' + *m_inside + QChar(closeBracket);
            const qsizetype from = pos + std::max<qsizetype>(0, m_searched - (marker.size() - 1));
            const qsizetype at = m_buffer.indexOf(marker, from);
            if (at < 0) {
                if (!final) {
                    m_searched = text.size() - pos;
                    break;
                }
                keep(result, *m_inside, text.sliced(pos));
                pos = text.size();
                m_inside.reset();
                m_searched = 0;
                break;
            }
            keep(result, *m_inside, text.sliced(pos, at - pos));
            pos = at + marker.size();
            m_inside.reset();
            m_searched = 0;
        }

        const qsizetype open = m_buffer.indexOf(QChar(openBracket), pos);
        if (open < 0) {
            result.speech += text.sliced(pos);
            pos = text.size();
            m_searched = 0;
            break;
        }
        result.speech += text.sliced(pos, open - pos);
        pos = open;
        const qsizetype close =
            m_buffer.indexOf(QChar(closeBracket), std::max(open + 1, pos + m_searched));
        m_searched = 0;
        if (close < 0) {
            // An opening marker may be cut in two between pieces: hold it back.
            if (final) {
                result.speech += text.sliced(pos);
                pos = text.size();
            } else {
                m_searched = text.size() - pos;
            }
            break;
        }
        const QStringView name = text.sliced(open + 1, close - open - 1);
        if (VoiceDirective::isTagName(name)) {
            m_inside = name.toString();
            pos = close + 1;
            continue;
        }
        // Not a tag: the bracketed text is spoken as written.
        result.speech += text.sliced(open, close + 1 - open);
        pos = close + 1;
    }
    m_buffer.remove(0, pos);
    return result;
}

} // namespace velmorix::chat
