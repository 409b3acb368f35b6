#pragma once

#include "ui/conversation/LinkOpening.h"

namespace velmorix::ui {

// The desktop's handler for the link's scheme.
class DesktopLinkOpener : public LinkOpening
{
public:
    void open(const QUrl &url) override;
};

} // namespace velmorix::ui
