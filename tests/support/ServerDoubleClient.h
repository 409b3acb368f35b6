#pragma once

#include "core/net/APIClient.h"

#include <memory>

namespace velmorix {

class AccessTokenProviding;
class HTTPTransport;
class ServerDouble;

// A real API client of the server double with the given tokens, over `transport` or, when
// there is none, a transport of its own that goes through no proxy.
APIClient clientOf(const ServerDouble &server, std::shared_ptr<AccessTokenProviding> tokens,
                   std::shared_ptr<HTTPTransport> transport = {});

} // namespace velmorix
