#include "ui/conversation/DesktopMediaActions.h"

#include "ui/conversation/MediaDesktop.h"
#include "ui/conversation/MediaFileName.h"

#include <QtCore/QFileInfo>
#include <QtCore/QList>
#include <QtCore/QMimeData>
#include <QtCore/QMimeDatabase>
#include <QtCore/QMimeType>
#include <QtCore/QSaveFile>
#include <QtGui/QImage>

using namespace Qt::StringLiterals;

namespace velmorix::ui {

namespace {

// The dialog's filter for the type of the name's extension, or none when no file type has it.
QString nameFilterFor(const QString &fileName)
{
    const QString extension = QFileInfo(fileName).suffix();
    if (extension.isEmpty())
        return {};
    const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(u"x."_s + extension);
    for (const QMimeType &type : types) {
        if (type.inherits(u"application/octet-stream"_s))
            return type.filterString();
    }
    return {};
}

// The error's description, or none when the bytes are in place.
std::optional<QString> writeAtomically(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return std::nullopt;
    return file.errorString();
}

} // namespace

DesktopMediaActions::DesktopMediaActions(std::shared_ptr<MediaDesktop> desktop,
                                         MediaTemporaryFiles files)
    : m_desktop(std::move(desktop)), m_files(std::move(files))
{}

void DesktopMediaActions::open(const QByteArray &bytes, const QString &fileName)
{
    if (const std::optional<QUrl> url = m_files.writeTemporaryMediaFile(bytes, fileName))
        m_desktop->openUrl(*url);
}

void DesktopMediaActions::save(const QByteArray &bytes, const QString &fileName)
{
    const QString proposed = safeMediaFileName(fileName, bytes);
    // The dialog may outlive these actions; its answer then goes nowhere.
    const std::weak_ptr<MediaDesktop> desktop = m_desktop;
    m_desktop->chooseSaveLocation(
        proposed, nameFilterFor(proposed), [desktop, bytes](std::optional<QString> path) {
            if (!path)
                return;
            const std::optional<QString> failure = writeAtomically(*path, bytes);
            if (!failure)
                return;
            if (const std::shared_ptr<MediaDesktop> alive = desktop.lock())
                alive->showAlert(u"Не удалось сохранить файл"_s, *failure);
        });
}

void DesktopMediaActions::copy(const QByteArray &bytes, const QString &fileName,
                               MediaItem::Kind kind)
{
    if (kind == MediaItem::Kind::Image) {
        const QImage image = QImage::fromData(bytes);
        if (!image.isNull()) {
            auto data = std::make_unique<QMimeData>();
            data->setImageData(image);
            m_desktop->setClipboard(std::move(data));
            return;
        }
    }
    const std::optional<QUrl> url = m_files.writeTemporaryMediaFile(bytes, fileName, kind);
    if (!url) {
        m_desktop->clearClipboard();
        return;
    }
    auto data = std::make_unique<QMimeData>();
    data->setUrls({*url});
    // File managers of GNOME and its kin paste files from their own format, not from the list.
    data->setData(u"x-special/gnome-copied-files"_s, "copy\n" + url->toEncoded());
    m_desktop->setClipboard(std::move(data));
}

} // namespace velmorix::ui
