#include "core/json/JSONValue.h"

#include <QtCore/QHashFunctions>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace velmorix {

namespace {

constexpr double kExactIntegerLimit = 9007199254740992.0; // 2^53
// Deeper documents are refused: the tree's copy, comparison and writer all recurse.
constexpr std::size_t kMaxDepth = 512;

const JSONValue &sharedNull()
{
    static const JSONValue null;
    return null;
}

bool isExactInteger(double value)
{
    return std::isfinite(value) && std::nearbyint(value) == value &&
           std::fabs(value) < kExactIntegerLimit;
}

// Builds the tree straight from the parser's events, so no intermediate DOM is made.
class TreeBuilder
{
public:
    using json = nlohmann::json;

    bool null() { return put(JSONValue()); }
    bool boolean(bool value) { return put(JSONValue(value)); }
    bool number_integer(json::number_integer_t value)
    {
        return put(JSONValue(static_cast<double>(value)));
    }
    bool number_unsigned(json::number_unsigned_t value)
    {
        return put(JSONValue(static_cast<double>(value)));
    }
    bool number_float(json::number_float_t value, const json::string_t &)
    {
        return put(JSONValue(static_cast<double>(value)));
    }
    bool string(json::string_t &value) { return put(JSONValue(toQString(value))); }
    bool binary(json::binary_t &) { return false; }
    bool start_object(std::size_t) { return open(true); }
    bool key(json::string_t &value)
    {
        m_frames.back().key = toQString(value);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(false); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string &, const nlohmann::detail::exception &)
    {
        return false;
    }

    JSONValue take() { return std::move(m_result); }

private:
    struct Frame
    {
        bool isObject = false;
        QString key;
        JSONValue::Array elements;
        std::vector<JSONValue::Object::Member> members;
    };

    static QString toQString(const std::string &text)
    {
        return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
    }

    bool put(JSONValue value)
    {
        if (m_frames.empty()) {
            m_result = std::move(value);
            return true;
        }
        Frame &top = m_frames.back();
        if (top.isObject)
            top.members.emplace_back(std::move(top.key), std::move(value));
        else
            top.elements.push_back(std::move(value));
        return true;
    }

    bool open(bool isObject)
    {
        if (m_frames.size() >= kMaxDepth)
            return false;
        m_frames.push_back(Frame{isObject, {}, {}, {}});
        return true;
    }

    bool close()
    {
        Frame frame = std::move(m_frames.back());
        m_frames.pop_back();
        if (frame.isObject)
            return put(JSONValue(JSONValue::Object(std::move(frame.members))));
        return put(JSONValue(std::move(frame.elements)));
    }

    std::vector<Frame> m_frames;
    JSONValue m_result;
};

void appendNumber(QByteArray &out, double value)
{
    if (!std::isfinite(value)) {
        out.append("null");
        return;
    }
    char buffer[32];
    const auto result =
        isExactInteger(value)
            ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<std::int64_t>(value))
            : std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr - buffer);
}

void appendString(QByteArray &out, const QString &text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out.append('"');
    const char16_t *data = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype size = text.size();
    qsizetype runStart = 0;
    const auto flushWide = [&](qsizetype end) {
        if (end > runStart)
            out.append(QStringView(data + runStart, end - runStart).toUtf8());
    };
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i];
        if (c >= 0x80)
            continue; // written in one piece with its neighbours
        flushWide(i);
        runStart = i + 1;
        switch (c) {
        case u'"':
            out.append("\\\"");
            break;
        case u'\\':
            out.append("\\\\");
            break;
        case u'\n':
            out.append("\\n");
            break;
        case u'\r':
            out.append("\\r");
            break;
        case u'\t':
            out.append("\\t");
            break;
        case u'\b':
            out.append("\\b");
            break;
        case u'\f':
            out.append("\\f");
            break;
        default:
            if (c < 0x20) {
                const char escaped[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
                out.append(escaped, sizeof escaped);
            } else {
                out.append(static_cast<char>(c));
            }
        }
    }
    flushWide(size);
    out.append('"');
}

} // namespace

JSONValue::JSONValue(Array value) : m_value(std::make_shared<const Array>(std::move(value))) {}

JSONValue::JSONValue(Object value) : m_value(std::make_shared<const Object>(std::move(value))) {}

JSONValue JSONValue::object(std::initializer_list<std::pair<QStringView, JSONValue>> members)
{
    std::vector<Object::Member> list;
    list.reserve(members.size());
    for (const auto &[key, value] : members)
        list.emplace_back(key.toString(), value);
    return JSONValue(Object(std::move(list)));
}

JSONValue JSONValue::array(std::initializer_list<JSONValue> elements)
{
    return JSONValue(Array(elements));
}

const JSONValue *JSONValue::find(QStringView key) const
{
    const Object *members = objectValue();
    return members ? members->find(key) : nullptr;
}

const JSONValue &JSONValue::operator[](QStringView key) const
{
    const JSONValue *member = find(key);
    return member ? *member : sharedNull();
}

std::optional<QString> JSONValue::stringValue() const
{
    if (const auto *text = std::get_if<QString>(&m_value))
        return *text;
    return std::nullopt;
}

std::optional<QString> JSONValue::nonEmptyString() const
{
    const auto *text = std::get_if<QString>(&m_value);
    if (!text)
        return std::nullopt;
    // QChar::isSpace is the Unicode White_Space set: spaces, tabs, newlines, NBSP and the like.
    const bool blank =
        std::all_of(text->cbegin(), text->cend(), [](QChar c) { return c.isSpace(); });
    if (blank)
        return std::nullopt;
    return *text;
}

std::optional<bool> JSONValue::boolValue() const
{
    if (const auto *flag = std::get_if<bool>(&m_value))
        return *flag;
    return std::nullopt;
}

std::optional<double> JSONValue::doubleValue() const
{
    const auto *number = std::get_if<double>(&m_value);
    if (!number || !std::isfinite(*number))
        return std::nullopt;
    return *number;
}

std::optional<std::int64_t> JSONValue::intValue() const
{
    const auto *number = std::get_if<double>(&m_value);
    if (!number || !isExactInteger(*number))
        return std::nullopt;
    return static_cast<std::int64_t>(*number);
}

const JSONValue::Object *JSONValue::objectValue() const
{
    const auto *members = std::get_if<std::shared_ptr<const Object>>(&m_value);
    return members ? members->get() : nullptr;
}

const JSONValue::Array *JSONValue::arrayValue() const
{
    const auto *elements = std::get_if<std::shared_ptr<const Array>>(&m_value);
    return elements ? elements->get() : nullptr;
}

std::optional<QStringList> JSONValue::stringArray() const
{
    const Array *elements = arrayValue();
    if (!elements)
        return std::nullopt;
    QStringList texts;
    for (const JSONValue &element : *elements) {
        if (const auto *text = std::get_if<QString>(&element.m_value))
            texts.append(*text);
    }
    return texts;
}

JSONValue JSONValue::parseData(QByteArrayView bytes)
{
    TreeBuilder builder;
    const char *begin = bytes.data();
    const bool parsed = nlohmann::json::sax_parse(begin, begin + bytes.size(), &builder,
                                                  nlohmann::json::input_format_t::json, true);
    if (!parsed)
        throw Failure{};
    return builder.take();
}

JSONValue JSONValue::parseText(QStringView text)
{
    return parseData(text.toUtf8());
}

QByteArray JSONValue::encode() const
{
    QByteArray out;
    encodeTo(out);
    return out;
}

void JSONValue::encodeTo(QByteArray &out) const
{
    switch (kind()) {
    case Kind::Null:
        out.append("null");
        return;
    case Kind::Bool:
        out.append(std::get<bool>(m_value) ? "true" : "false");
        return;
    case Kind::Number:
        appendNumber(out, std::get<double>(m_value));
        return;
    case Kind::String:
        appendString(out, std::get<QString>(m_value));
        return;
    case Kind::Array: {
        out.append('[');
        bool first = true;
        for (const JSONValue &element : *arrayValue()) {
            if (!first)
                out.append(',');
            first = false;
            element.encodeTo(out);
        }
        out.append(']');
        return;
    }
    case Kind::Object: {
        out.append('{');
        bool first = true;
        for (const auto &[key, value] : *objectValue()) {
            if (!first)
                out.append(',');
            first = false;
            appendString(out, key);
            out.append(':');
            value.encodeTo(out);
        }
        out.append('}');
        return;
    }
    }
}

bool operator==(const JSONValue &a, const JSONValue &b)
{
    if (a.m_value.index() != b.m_value.index())
        return false;
    switch (a.kind()) {
    case JSONValue::Kind::Null:
        return true;
    case JSONValue::Kind::Bool:
        return std::get<bool>(a.m_value) == std::get<bool>(b.m_value);
    case JSONValue::Kind::Number:
        return std::get<double>(a.m_value) == std::get<double>(b.m_value);
    case JSONValue::Kind::String:
        return std::get<QString>(a.m_value) == std::get<QString>(b.m_value);
    case JSONValue::Kind::Array:
        return *a.arrayValue() == *b.arrayValue();
    case JSONValue::Kind::Object:
        return *a.objectValue() == *b.objectValue();
    }
    return false;
}

std::size_t qHash(const JSONValue &value, std::size_t seed) noexcept
{
    seed = qHashMulti(seed, static_cast<int>(value.kind()));
    switch (value.kind()) {
    case JSONValue::Kind::Null:
        return seed;
    case JSONValue::Kind::Bool:
        return qHashMulti(seed, std::get<bool>(value.m_value));
    case JSONValue::Kind::Number: {
        const double number = std::get<double>(value.m_value);
        return qHashMulti(seed, number == 0.0 ? 0.0 : number); // -0 hashes like 0
    }
    case JSONValue::Kind::String:
        return qHashMulti(seed, std::get<QString>(value.m_value));
    case JSONValue::Kind::Array:
        for (const JSONValue &element : *value.arrayValue())
            seed = qHash(element, seed);
        return seed;
    case JSONValue::Kind::Object:
        // Members are kept sorted, so the order they were inserted in cannot matter.
        for (const auto &[key, member] : *value.objectValue())
            seed = qHash(member, qHashMulti(seed, key));
        return seed;
    }
    return seed;
}

JSONValue::Object::Object(std::vector<Member> members) : m_members(std::move(members))
{
    std::stable_sort(m_members.begin(), m_members.end(),
                     [](const Member &a, const Member &b) { return a.first < b.first; });
    // Of equal keys the stable sort keeps the written order; the last one wins.
    auto write = m_members.begin();
    for (auto read = m_members.begin(); read != m_members.end(); ++read) {
        auto next = std::next(read);
        if (next != m_members.end() && next->first == read->first)
            continue;
        if (write != read)
            *write = std::move(*read);
        ++write;
    }
    m_members.erase(write, m_members.end());
}

const JSONValue *JSONValue::Object::find(QStringView key) const
{
    const auto it = std::lower_bound(m_members.begin(), m_members.end(), key,
                                     [](const Member &m, QStringView k) { return m.first < k; });
    if (it == m_members.end() || it->first != key)
        return nullptr;
    return &it->second;
}

void JSONValue::Object::insert(QString key, JSONValue value)
{
    const auto it = std::lower_bound(m_members.begin(), m_members.end(), key,
                                     [](const Member &m, const QString &k) { return m.first < k; });
    if (it != m_members.end() && it->first == key) {
        it->second = std::move(value);
        return;
    }
    m_members.emplace(it, std::move(key), std::move(value));
}

} // namespace velmorix
