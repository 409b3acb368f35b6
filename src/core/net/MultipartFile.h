#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>

namespace velmorix {

// The one file part of a multipart upload.
struct MultipartFile
{
    QString fieldName;
    QString fileName;
    QString contentType;
    QByteArray data;

    friend bool operator==(const MultipartFile &, const MultipartFile &) = default;
};

} // namespace velmorix
