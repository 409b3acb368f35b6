#pragma once

#include <QtCore/QString>

#include <optional>

// The text rules about chat models: the price tier's marks and words, and the display name.
namespace velmorix::ui::modeltext {

// How many of the three price marks are filled: none below tier 1, at most three.
int filledMarks(std::optional<int> tier);
// "Ориентировочная стоимость: N из 3", none below tier 1.
std::optional<QString> priceDescription(std::optional<int> tier);
// The model's name without a leading vendor and colon ("Vendor: Model" gives "Model"), trimmed;
// `fallback` for a blank or missing name.
QString modelDisplayName(const std::optional<QString> &name, const QString &fallback);

} // namespace velmorix::ui::modeltext
