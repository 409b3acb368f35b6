#pragma once

#include "ui/conversation/MediaActions.h"
#include "ui/conversation/MediaTemporaryFiles.h"

#include <memory>

namespace velmorix::ui {

class MediaDesktop;

// The media actions of this desktop, on the GUI thread:
// - open writes the bytes to a fresh temporary file and asks the desktop to open it;
// - save offers a save dialog and writes the bytes atomically where the user chose, with an
//   alert when that fails;
// - copy puts an image that decodes on the clipboard as an image, and anything else (a video,
//   an image that does not decode) as the URL of a fresh temporary file, never as raw bytes.
// Names from outside are made safe first (safeMediaFileName() in MediaFileName.h), for the
// temporary files and for the name the dialog proposes alike.
class DesktopMediaActions final : public MediaActions
{
public:
    DesktopMediaActions(std::shared_ptr<MediaDesktop> desktop, MediaTemporaryFiles files);

    void open(const QByteArray &bytes, const QString &fileName) override;
    void save(const QByteArray &bytes, const QString &fileName) override;
    void copy(const QByteArray &bytes, const QString &fileName, MediaItem::Kind kind) override;

private:
    std::shared_ptr<MediaDesktop> m_desktop;
    MediaTemporaryFiles m_files;
};

} // namespace velmorix::ui
