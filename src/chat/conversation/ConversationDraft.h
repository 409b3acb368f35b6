#pragma once

#include "chat/wire/UploadedFile.h"

#include <QtCore/QString>

#include <vector>

namespace velmorix::chat {

// Text and files handed back to the composer instead of being sent.
struct ConversationDraft
{
    QString text;
    std::vector<UploadedFile> attachments;

    friend bool operator==(const ConversationDraft &, const ConversationDraft &) = default;
};

} // namespace velmorix::chat
