#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

namespace velmorix::app {

// What a second start of the program hands to the running one: a kind of request and its
// strings (file paths, a text, a sign-in callback address). Travels as JSON, so no value can
// break out of its field.
struct InstanceMessage
{
    QString kind;
    QStringList arguments;

    QByteArray encode() const;
    // Anything but an object with a non-empty "kind" text and an "arguments" list of texts is
    // refused.
    static std::optional<InstanceMessage> decode(QByteArrayView bytes);

    friend bool operator==(const InstanceMessage &, const InstanceMessage &) = default;
};

} // namespace velmorix::app
