#pragma once

#include <QtCore/QUrl>

namespace velmorix::ui {

// Opens a link of a reply outside the program (the browser, the mail program). Callers pass only
// what LinkPolicy lets open.
class LinkOpening
{
public:
    virtual ~LinkOpening() = default;
    virtual void open(const QUrl &url) = 0;
};

} // namespace velmorix::ui
