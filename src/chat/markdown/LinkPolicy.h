#pragma once

#include <QtCore/QStringView>
#include <QtCore/QUrl>

#include <optional>

namespace velmorix::chat {

// Which link targets in a reply a click may open. A model's text is outside input: a link may
// point at a local file, run script, carry data or sign the user in through the program's own
// scheme. Only an absolute http or https URL with a host, or a mailto: URL, opens (in the
// system's browser or mail program); every other target opens nothing and its text stays plain.
class LinkPolicy final
{
public:
    // The URL to open for a link's target, or none.
    static std::optional<QUrl> openableLink(QStringView target);

    LinkPolicy() = delete;
};

} // namespace velmorix::chat
