#pragma once

#include "ui/composer/ComposerContext.h"

#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <vector>

namespace velmorix::chat {
struct ChatModelOption;
} // namespace velmorix::chat

namespace velmorix::ui {

// The chat models the composer offers, in the library's order: chat models only, none of the
// arena's, each under its display name ("Авто" for the automatic choice without a name of its
// own).
QList<ComposerContext::ModelChoice> modelChoices(const std::vector<chat::ChatModelOption> &models);

// The chat library's masking facts about the signed-in user.
struct LibraryMasking
{
    bool canDisableMasking = false;
    bool isMaskingEnabled = false;
    std::optional<QString> failure;

    friend bool operator==(const LibraryMasking &, const LibraryMasking &) = default;
};

// The masking switch: the user may change it only with a library that lets them disable masking
// and outside a read-only chat; otherwise it shows masking on, without a failure.
MaskingChoice maskingChoice(const std::optional<LibraryMasking> &library,
                            bool isConversationReadOnly);

} // namespace velmorix::ui
