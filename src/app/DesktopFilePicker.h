#pragma once

#include "ui/appmodel/FilePicking.h"

#include <functional>

class QWindow;

namespace velmorix::app {

// The desktop's file dialog (the platform's own through Qt's theme or portal, else Qt's), kept
// above the window `transientParent` gives at the time of the pick. Needs the widget
// application object; without it every pick is a cancel.
class DesktopFilePicker final : public ui::FilePicking
{
public:
    explicit DesktopFilePicker(std::function<QWindow *()> transientParent = {});

    QCoro::Task<QList<QUrl>> pickFiles(std::stop_token stop) override;

private:
    std::function<QWindow *()> m_transientParent;
};

} // namespace velmorix::app
