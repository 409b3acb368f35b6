#include "tests/support/ServerDoubleClient.h"

#include "core/net/NetworkAccessTransport.h"
#include "tests/support/ServerDouble.h"

#include <stdexcept>
#include <utility>

namespace velmorix {

APIClient clientOf(const ServerDouble &server, std::shared_ptr<AccessTokenProviding> tokens,
                   std::shared_ptr<HTTPTransport> transport)
{
    const auto address = ServerAddress::parse(server.baseUrl().toString());
    if (!address)
        throw std::runtime_error("the server double's address did not parse");
    if (!transport)
        transport = std::make_shared<NetworkAccessTransport>(NetworkAccessTransport::Proxy::None);
    return APIClient(*address, std::move(tokens), std::move(transport));
}

} // namespace velmorix
