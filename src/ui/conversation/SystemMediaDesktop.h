#pragma once

#include "ui/conversation/MediaDesktop.h"

namespace velmorix::ui {

// The desktop of this session: QDesktopServices, the application's clipboard, QFileDialog and
// QMessageBox (the program runs a QApplication).
class SystemMediaDesktop final : public MediaDesktop
{
public:
    void openUrl(const QUrl &url) override;
    void setClipboard(std::unique_ptr<QMimeData> data) override;
    void clearClipboard() override;
    void chooseSaveLocation(const QString &proposedName, const QString &nameFilter,
                            SaveChoice done) override;
    void showAlert(const QString &message, const QString &informativeText) override;
};

} // namespace velmorix::ui
