#pragma once

#include <QtCore/QString>

#include <optional>

namespace velmorix::chat {

// Where the model the user chose last is kept across launches.
class ModelPreferenceStoring
{
public:
    virtual ~ModelPreferenceStoring() = default;

    // None when nothing usable is stored.
    virtual std::optional<QString> lastModel() const = 0;
    virtual void setLastModel(const QString &modelID) = 0;
};

} // namespace velmorix::chat
