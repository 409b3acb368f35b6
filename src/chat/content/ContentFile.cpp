#include "chat/content/ContentFile.h"

#include <QtCore/QStringList>

namespace velmorix::chat {

ContentFile::ContentFile(QString fileID, QString name)
    : fileID(std::move(fileID)), name(std::move(name))
{
    if (!this->name.contains(u'.'))
        return;
    const QStringList pieces = this->name.split(u'.', Qt::SkipEmptyParts);
    if (!pieces.isEmpty())
        fileExtension = pieces.last().toLower();
}

} // namespace velmorix::chat
