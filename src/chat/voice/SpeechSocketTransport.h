#pragma once

#include <memory>

namespace velmorix {
struct HTTPRequest;
}

namespace velmorix::chat {

class SpeechSocket;

// Opens speech sockets.
class SpeechSocketTransport
{
public:
    virtual ~SpeechSocketTransport() = default;

    // A socket whose handshake has started: the request's URL, its headers on the handshake,
    // and its time-out for the handshake.
    virtual std::shared_ptr<SpeechSocket> open(const HTTPRequest &request) = 0;
};

} // namespace velmorix::chat
