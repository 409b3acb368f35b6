#pragma once

#include "chat/library/ModelPreferenceStoring.h"

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <optional>

namespace velmorix::chat {

// The remembered model in the user's settings under "chat.lastModel". With a suite name the
// value lives in the settings file of that name (organisation "Velmorix"), otherwise, or when
// that file cannot be opened, in the standard user defaults. The settings are opened anew
// on every call, so another copy of the program sees each change.
class DefaultsModelPreference final : public ModelPreferenceStoring
{
public:
    static constexpr QStringView key = u"chat.lastModel";

    explicit DefaultsModelPreference(std::optional<QString> suiteName = std::nullopt);

    const std::optional<QString> &suiteName() const { return m_suiteName; }

    // An absent, empty or non-text value is none.
    std::optional<QString> lastModel() const override;
    void setLastModel(const QString &modelID) override;

private:
    std::optional<QString> m_suiteName;
};

} // namespace velmorix::chat
