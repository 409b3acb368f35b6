#pragma once

#include <QtCore/QString>

namespace velmorix::ui {

// The card text of a missing system permission that the activity inspector points out.
struct SystemPermissionNotice
{
    QString id;
    QString title;
    QString reason;
    QString location;
    QString actionTitle;

    friend bool operator==(const SystemPermissionNotice &,
                           const SystemPermissionNotice &) = default;
};

} // namespace velmorix::ui
