#pragma once

#include "core/async/Clock.h"
#include "ui/conversation/MediaItem.h"

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QUrl>

#include <optional>

namespace velmorix::ui {

// Media written to disk so that another program can open or paste it. The files live in a
// private folder of the user's cache ($XDG_CACHE_HOME/Velmorix/media), never in the shared
// temporary folder, where another user could make the folder first or put a link in its place.
// The folder is made 0700 and used only while it is a real folder (not a link) owned by this
// user that nobody else may enter; otherwise nothing is written. Each file gets a fresh 0700
// folder of its own named by a new UUID, so it keeps exactly its name even when an earlier file
// had it; files are 0600. Folders older than a day go at the program's start (removeStale()).
class MediaTemporaryFiles final
{
public:
    // $XDG_CACHE_HOME/Velmorix/media (the application's cache location, then "media").
    static QString defaultRoot();

    explicit MediaTemporaryFiles(QString root = defaultRoot(), Clock clock = liveClock());

    const QString &root() const { return m_root; }

    // Writes `bytes` atomically under safeMediaFileName() of `fileName` (see MediaFileName.h)
    // in a new folder; gives the file's URL, or none when the private folder is refused or a
    // write fails.
    std::optional<QUrl> writeTemporaryMediaFile(const QByteArray &bytes, const QString &fileName,
                                                std::optional<MediaItem::Kind> kind = {}) const;

    // Removes the folders last changed more than a day ago, with what they hold. Does nothing
    // while the private folder is refused.
    void removeStale() const;

private:
    // Makes the private folder when it is missing; true when it may be used.
    bool preparedRoot() const;

    QString m_root;
    Clock m_clock;
};

} // namespace velmorix::ui
