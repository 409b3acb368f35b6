#pragma once

#include <QtCore/QString>
#include <QtCore/QStringView>

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <string_view>
#include <type_traits>

namespace velmorix {
class JSONValue;
} // namespace velmorix

namespace velmorix::chat {

// Each enumeration that travels as text specialises WireNames with `names`: its raw values in
// declaration order, so a case's underlying value is its index. Conversions are exact and
// case-sensitive; no other spelling is ever accepted.
template <typename E>
struct WireNames;

template <typename E>
concept WireEnum = std::is_enum_v<E> && requires
{
    WireNames<E>::names;
};

template <WireEnum E>
QString toWire(E value)
{
    return QStringView(WireNames<E>::names[static_cast<std::size_t>(value)]).toString();
}

template <WireEnum E>
std::optional<E> fromWire(QStringView text)
{
    const auto &names = WireNames<E>::names;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (QStringView(names[i]) == text)
            return static_cast<E>(i);
    }
    return std::nullopt;
}

// A JSON string equal to one raw value; any other JSON value gives none. (The value's type is a
// template parameter only so that this header needs no more than a declaration of JSONValue.)
template <WireEnum E, std::same_as<JSONValue> Value>
std::optional<E> fromWire(const Value &value)
{
    const std::optional<QString> text = value.stringValue();
    return text ? fromWire<E>(*text) : std::nullopt;
}

// Every case in declaration order.
template <WireEnum E>
constexpr auto allCases()
{
    std::array<E, WireNames<E>::names.size()> cases{};
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i] = static_cast<E>(i);
    return cases;
}

} // namespace velmorix::chat
