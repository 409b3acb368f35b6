#pragma once

#include "app/ExternalBrowser.h"

namespace velmorix::app {

// The desktop's default browser, as the desktop's URL handler (xdg-open or the portal) picks it.
class DesktopBrowser final : public ExternalBrowser
{
public:
    bool open(const QUrl &url) override;
};

} // namespace velmorix::app
