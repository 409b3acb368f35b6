#include "fuzz/FuzzRequire.h"
#include "local/link/ServerMessage.h"

#include <QtCore/QString>

#include <cstddef>
#include <cstdint>

// Any bytes as a message from the server: reading must never crash or hang, a call always keeps
// a non-blank id, and reading is a pure function of the text.
namespace velmorix::local {
namespace {

void check(const QString &text)
{
    const ServerMessage message = ServerMessage::parse(text);
    require(message == ServerMessage::parse(text));
    if (const auto *call = std::get_if<ActionCall>(&message.value))
        require(!call->id.trimmed().isEmpty());
    if (const auto *challenge = std::get_if<ServerMessage::Challenge>(&message.value))
        require(!challenge->nonce.trimmed().isEmpty());
}

} // namespace
} // namespace velmorix::local

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    velmorix::local::check(
        QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
