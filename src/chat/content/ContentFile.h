#pragma once

#include <QtCore/QString>

namespace velmorix::chat {

// A link in a message to a file stored on the server.
struct ContentFile
{
    QString fileID;
    QString name;
    // Lower-case, without the dot; empty when the name has none.
    QString fileExtension;

    ContentFile() = default;
    ContentFile(QString fileID, QString name);

    const QString &id() const { return fileID; }

    friend bool operator==(const ContentFile &, const ContentFile &) = default;
};

} // namespace velmorix::chat
