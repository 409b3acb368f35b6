#include "local/sandbox/confine/ConfinePolicy.h"

#include "local/sandbox/confine/ConfineFailure.h"

#include <charconv>
#include <optional>

namespace velmorix::sandbox {
namespace {

constexpr std::string_view header = "velmorix-confine 1";
// A policy names a few hundred paths at most; anything far larger is not ours.
constexpr std::size_t maximumSize = 4 * 1024 * 1024;

void append(std::string &out, std::string_view word)
{
    out.append(word);
    out.push_back('\0');
}

void appendPair(std::string &out, std::string_view key, std::string_view value)
{
    append(out, key);
    append(out, value);
}

std::string checkedPath(std::string_view value)
{
    if (value.empty() || value.front() != '/')
        throw ConfineFailure("policy path is not absolute: " + std::string(value));
    return std::string(value);
}

int checkedDescriptor(std::string_view value)
{
    int number = -1;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size() || number < 0)
        throw ConfineFailure("policy descriptor is not a number: " + std::string(value));
    return number;
}

std::string hexOf(std::string_view bytes)
{
    constexpr char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (const char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        text.push_back(digits[value >> 4]);
        text.push_back(digits[value & 0xf]);
    }
    return text;
}

std::string bytesOf(std::string_view hex)
{
    if (hex.empty() || hex.size() % 2 != 0)
        throw ConfineFailure("policy filter is not hexadecimal");
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t i = 0; i < hex.size(); i += 2) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
        if (error != std::errc() || end != hex.data() + i + 2)
            throw ConfineFailure("policy filter is not hexadecimal");
        bytes.push_back(static_cast<char>(value));
    }
    return bytes;
}

} // namespace

std::string ConfinePolicy::serialize() const
{
    std::string out;
    append(out, header);
    appendPair(out, "tier", tier == ConfineTier::Bubblewrap ? "bubblewrap" : "landlock");
    appendPair(out, "network", networkOpen ? "open" : "closed");
    for (const auto &path : readable)
        appendPair(out, "read", path);
    for (const auto &path : denied)
        appendPair(out, "deny", path);
    for (const auto &path : devices)
        appendPair(out, "device", path);
    for (const auto &path : writable)
        appendPair(out, "write", path);
    for (const int descriptor : writableDescriptors)
        appendPair(out, "write-fd", std::to_string(descriptor));
    for (const auto &path : temporary)
        appendPair(out, "temp", path);
    if (!filter.empty()) {
        appendPair(out, "filter", hexOf(filter));
        appendPair(out, "filter-abi", std::to_string(filterAbi));
    }
    return out;
}

ConfinePolicy ConfinePolicy::parse(std::string_view bytes)
{
    if (bytes.size() > maximumSize)
        throw ConfineFailure("policy too large");
    std::vector<std::string_view> words;
    while (!bytes.empty()) {
        const auto end = bytes.find('\0');
        if (end == std::string_view::npos)
            throw ConfineFailure("policy is not terminated");
        words.push_back(bytes.substr(0, end));
        bytes.remove_prefix(end + 1);
    }
    if (words.empty() || words.front() != header)
        throw ConfineFailure("policy has an unknown header");
    if (words.size() % 2 == 0)
        throw ConfineFailure("policy has a key without a value");

    ConfinePolicy policy;
    std::optional<ConfineTier> tier;
    std::optional<bool> networkOpen;
    for (std::size_t i = 1; i + 1 < words.size(); i += 2) {
        const std::string_view key = words[i];
        const std::string_view value = words[i + 1];
        if (key == "tier") {
            if (tier)
                throw ConfineFailure("policy names the tier twice");
            if (value == "bubblewrap")
                tier = ConfineTier::Bubblewrap;
            else if (value == "landlock")
                tier = ConfineTier::Landlock;
            else
                throw ConfineFailure("policy names an unknown tier: " + std::string(value));
        } else if (key == "network") {
            if (networkOpen)
                throw ConfineFailure("policy names the network twice");
            if (value != "open" && value != "closed")
                throw ConfineFailure("policy names an unknown network: " + std::string(value));
            networkOpen = value == "open";
        } else if (key == "read") {
            policy.readable.push_back(checkedPath(value));
        } else if (key == "deny") {
            policy.denied.push_back(checkedPath(value));
        } else if (key == "device") {
            policy.devices.push_back(checkedPath(value));
        } else if (key == "write") {
            policy.writable.push_back(checkedPath(value));
        } else if (key == "write-fd") {
            policy.writableDescriptors.push_back(checkedDescriptor(value));
        } else if (key == "temp") {
            policy.temporary.push_back(checkedPath(value));
        } else if (key == "filter") {
            if (!policy.filter.empty())
                throw ConfineFailure("policy names the filter twice");
            policy.filter = bytesOf(value);
        } else if (key == "filter-abi") {
            if (policy.filterAbi != -1)
                throw ConfineFailure("policy names the filter's ABI twice");
            policy.filterAbi = checkedDescriptor(value);
        } else {
            throw ConfineFailure("policy has an unknown key: " + std::string(key));
        }
    }
    if (!tier || !networkOpen)
        throw ConfineFailure("policy lacks the tier or the network");
    if (policy.filter.empty() != (policy.filterAbi == -1))
        throw ConfineFailure("policy gives the filter without its ABI or the ABI alone");
    policy.tier = *tier;
    policy.networkOpen = *networkOpen;
    return policy;
}

} // namespace velmorix::sandbox
