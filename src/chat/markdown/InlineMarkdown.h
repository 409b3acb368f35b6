#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>
#include <QtCore/QUrl>

#include <optional>
#include <vector>

namespace velmorix::chat {

// The inline Markdown of one heading, paragraph or table cell as runs of text with their
// formatting, the markers taken out: strong, emphasis, strikethrough ("~" or "~~"), code spans
// and links, with CommonMark's rules for delimiter runs, backslash escapes, code spans (backtick
// strings of equal length) and inline links, and autolinks ("<https://…>", "<name@host>").
// Everything else is text as written: white space and line breaks, block syntax, raw HTML,
// entity references; an image shows its alt text. Nothing is fetched. The work is linear in the
// text and nothing recurses, however the markers are nested or repeated.
class InlineMarkdown final
{
public:
    struct Run
    {
        QString text;
        bool strong = false;
        bool emphasis = false;
        bool strikethrough = false;
        bool code = false;
        // Where a click on the run goes: only for a link whose target LinkPolicy lets open; the
        // text of any other link is plain.
        std::optional<QUrl> link;

        friend bool operator==(const Run &, const Run &) = default;
    };

    // Adjacent runs always differ in some formatting; no run is empty.
    static std::vector<Run> parse(QStringView text);

    InlineMarkdown() = delete;
};

} // namespace velmorix::chat
