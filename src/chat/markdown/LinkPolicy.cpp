#include "chat/markdown/LinkPolicy.h"

#include <QtCore/QString>

using namespace Qt::StringLiterals;

namespace velmorix::chat {

std::optional<QUrl> LinkPolicy::openableLink(QStringView target)
{
    const QUrl url(target.toString(), QUrl::TolerantMode);
    if (!url.isValid() || url.isRelative())
        return {};
    const QString scheme = url.scheme().toLower();
    if ((scheme == "http"_L1 || scheme == "https"_L1) && !url.host().isEmpty())
        return url;
    if (scheme == "mailto"_L1 && !url.path().isEmpty())
        return url;
    return {};
}

} // namespace velmorix::chat
