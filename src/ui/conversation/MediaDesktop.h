#pragma once

#include <QtCore/QString>
#include <QtCore/QUrl>

#include <functional>
#include <memory>
#include <optional>

class QMimeData;

namespace velmorix::ui {

// The desktop as the media actions use it: the default handler of a file, the clipboard, the
// save dialog and an alert. Used on the GUI thread.
class MediaDesktop
{
public:
    // Given the chosen path, or none when the user cancelled.
    using SaveChoice = std::function<void(std::optional<QString> path)>;

    virtual ~MediaDesktop() = default;

    // Asks the desktop to open the URL with its default application; the outcome is not known.
    virtual void openUrl(const QUrl &url) = 0;
    // Replaces what the clipboard holds.
    virtual void setClipboard(std::unique_ptr<QMimeData> data) = 0;
    virtual void clearClipboard() = 0;
    // Shows a save dialog without blocking the program and calls `done` once it closes.
    // `nameFilter` ("PNG image (*.png)") limits the files shown; empty allows every file.
    virtual void chooseSaveLocation(const QString &proposedName, const QString &nameFilter,
                                    SaveChoice done) = 0;
    // A modal alert with one default button.
    virtual void showAlert(const QString &message, const QString &informativeText) = 0;
};

} // namespace velmorix::ui
