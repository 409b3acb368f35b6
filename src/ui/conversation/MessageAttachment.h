#pragma once

#include <QtCore/QString>

namespace velmorix::ui {

// One attachment or file chip of a message.
struct MessageAttachment
{
    QString id;
    // The name shown on the chip.
    QString name;
    bool isImage = false;

    friend bool operator==(const MessageAttachment &, const MessageAttachment &) = default;
};

} // namespace velmorix::ui
