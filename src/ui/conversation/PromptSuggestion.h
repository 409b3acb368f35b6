#pragma once

#include <QtCore/QMetaType>
#include <QtCore/QString>
#include <QtCore/QVariantList>

#include <optional>
#include <vector>

namespace velmorix::ui {

// A chip of the empty conversation: picking it puts `prompt` into the composer. Identified by its
// title.
struct PromptSuggestion
{
    // The symbol drawn on the chip.
    QString systemImage;
    QString title;
    // The chip's tooltip.
    QString detail;
    QString prompt;
    // The execution place picking it asks for ("conversation", "cloud" or "thisMac"); absent
    // leaves the place as it is.
    std::optional<QString> place;

    friend bool operator==(const PromptSuggestion &, const PromptSuggestion &) = default;
};

// The chips as QML reads them: {systemImage, title, detail, prompt, hasPlace, place} each.
QVariantList suggestionList(const std::vector<PromptSuggestion> &suggestions);

} // namespace velmorix::ui

Q_DECLARE_METATYPE(velmorix::ui::PromptSuggestion)
