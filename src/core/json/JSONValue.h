#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <concepts>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace velmorix {

// The program's dynamic JSON tree: request bodies are built from it, replies are read from it
// loosely, and structures the client carries without interpreting stay raw inside it.
// Immutable once built; arrays and objects are shared between copies.
class JSONValue
{
public:
    enum class Kind { Null, Bool, Number, String, Array, Object };

    using Array = std::vector<JSONValue>;
    class Object;

    // The reader's only error; the underlying parser's detail is dropped on purpose.
    struct Failure : std::exception
    {
        enum class Case { Malformed };
        Case kind = Case::Malformed;
        const char *what() const noexcept override { return "malformed JSON"; }
    };

    JSONValue() = default;
    JSONValue(std::nullptr_t) {}
    JSONValue(bool value) : m_value(value) {}
    JSONValue(double value) : m_value(value) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) JSONValue(T value) : m_value(static_cast<double>(value)) {}
    JSONValue(QString value) : m_value(std::move(value)) {}
    JSONValue(const char16_t *value) : m_value(QString::fromUtf16(value)) {}
    // A narrow literal would otherwise silently become a bool.
    JSONValue(const char *) = delete;
    JSONValue(Array value);
    JSONValue(Object value);

    // Key-value literal: pairs inserted in the order written; a repeated key keeps the last value.
    static JSONValue object(std::initializer_list<std::pair<QStringView, JSONValue>> members);
    static JSONValue array(std::initializer_list<JSONValue> elements);

    Kind kind() const { return static_cast<Kind>(m_value.index()); }
    bool isNull() const { return kind() == Kind::Null; }

    // Member by key; nullptr when absent or when this is not an object.
    const JSONValue *find(QStringView key) const;
    // Member by key for chained lenient reads; a shared null when absent.
    const JSONValue &operator[](QStringView key) const;

    std::optional<QString> stringValue() const;
    // The text unchanged when it has something besides whitespace; otherwise none.
    std::optional<QString> nonEmptyString() const;
    std::optional<bool> boolValue() const;
    std::optional<double> doubleValue() const;
    // Only integral doubles of magnitude below 2^53, where the double is exact.
    std::optional<std::int64_t> intValue() const;
    const Object *objectValue() const;
    const Array *arrayValue() const;
    // The string elements of an array in order, everything else skipped.
    std::optional<QStringList> stringArray() const;

    static JSONValue parseData(QByteArrayView bytes);
    static JSONValue parseText(QStringView text);
    // Compact UTF-8, keys ascending at every level, "/" unescaped, integral numbers below 2^53
    // without fraction, non-finite numbers as null.
    QByteArray encode() const;
    void encodeTo(QByteArray &out) const;

    friend bool operator==(const JSONValue &a, const JSONValue &b);
    friend std::size_t qHash(const JSONValue &value, std::size_t seed) noexcept;

private:
    using Storage = std::variant<std::monostate, bool, double, QString,
                                 std::shared_ptr<const Array>, std::shared_ptr<const Object>>;
    Storage m_value;
};

// Members kept sorted by key (UTF-16 code unit order) with unique keys: lookups are binary
// searches and the writer's sorted-key rule comes for free.
class JSONValue::Object
{
public:
    using Member = std::pair<QString, JSONValue>;
    using const_iterator = std::vector<Member>::const_iterator;

    Object() = default;
    // Later duplicates replace earlier ones, as in the key-value literal.
    explicit Object(std::vector<Member> members);

    const JSONValue *find(QStringView key) const;
    bool contains(QStringView key) const { return find(key) != nullptr; }
    void insert(QString key, JSONValue value);

    std::size_t size() const { return m_members.size(); }
    bool empty() const { return m_members.empty(); }
    const_iterator begin() const { return m_members.begin(); }
    const_iterator end() const { return m_members.end(); }

    friend bool operator==(const Object &a, const Object &b) = default;

private:
    std::vector<Member> m_members;
};

std::size_t qHash(const JSONValue &value, std::size_t seed = 0) noexcept;

} // namespace velmorix

template <>
struct std::hash<velmorix::JSONValue>
{
    std::size_t operator()(const velmorix::JSONValue &value) const noexcept { return qHash(value); }
};
