#pragma once

#include <QCoro/QCoroTask>
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include <cstdint>
#include <optional>
#include <stop_token>

namespace velmorix {

// Outcomes of keychain operations, numbered as the platform keychain numbers them. Any other
// value is a failure of the store passed through unchanged.
namespace KeychainStatus {
inline constexpr std::int32_t success = 0;
inline constexpr std::int32_t itemNotFound = -25300;
// The user dismissed the access prompt.
inline constexpr std::int32_t userCanceled = -128;
inline constexpr std::int32_t authFailed = -25293;
// A file operation failed.
inline constexpr std::int32_t ioError = -36;
// No keychain could be reached, or it failed in a way it did not name.
inline constexpr std::int32_t notAvailable = -25291;
} // namespace KeychainStatus

struct KeychainReadResult
{
    std::int32_t status = KeychainStatus::itemNotFound;
    std::optional<QByteArray> bytes;

    friend bool operator==(const KeychainReadResult &, const KeychainReadResult &) = default;
};

// Where the keychain vault keeps its items: one byte string per (service, account). "Not found"
// is reported as KeychainStatus::itemNotFound, and only when the item is known to be absent: a
// store that cannot tell must report a failure, since the vault treats an absent item as an
// empty store and may then replace it. Each call throws CancellationError once `stop` is
// requested; what the store does with a change already under way is its own affair.
class KeychainBackend
{
public:
    virtual ~KeychainBackend() = default;

    virtual QCoro::Task<KeychainReadResult> read(QString service, QString account,
                                                 std::stop_token stop) = 0;
    // Adds the item or replaces its bytes.
    virtual QCoro::Task<std::int32_t> write(QByteArray bytes, QString service, QString account,
                                            std::stop_token stop) = 0;
    virtual QCoro::Task<std::int32_t> remove(QString service, QString account,
                                             std::stop_token stop) = 0;
};

} // namespace velmorix
