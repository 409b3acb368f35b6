#pragma once

#include "core/async/Clock.h"
#include "core/net/APIClient.h"
#include "core/net/ServerAddress.h"

#include <memory>

namespace velmorix {
class Authenticator;
class HTTPTransport;
class WebAuthenticationPresenting;
} // namespace velmorix

namespace velmorix::chat {
class ChatsService;
class FilesService;
class MediaService;
class TurnService;
class WorkspacesService;
} // namespace velmorix::chat

namespace velmorix::ui {

struct AppSecrets;

// Everything that talks to one server: one transport and one authenticator, shared by the API
// client and every service over it, so a token refresh started by any request serves them all.
// A value: copies share the authenticator, the transport and the services.
struct Stack
{
    ServerAddress server;
    // Also the token provider of every client of the stack.
    std::shared_ptr<Authenticator> authenticator;
    APIClient api;
    std::shared_ptr<chat::ChatsService> chats;
    std::shared_ptr<chat::TurnService> turns;
    std::shared_ptr<chat::FilesService> files;
    std::shared_ptr<chat::WorkspacesService> workspaces;
    std::shared_ptr<chat::MediaService> media;

    // Performs no input or output: the session store and the device key are read later, by the
    // authenticator.
    static Stack make(ServerAddress server, const AppSecrets &secrets,
                      std::shared_ptr<HTTPTransport> transport,
                      std::shared_ptr<WebAuthenticationPresenting> presenter, Clock now);
};

} // namespace velmorix::ui
