#include "ui/appmodel/Stack.h"

#include "chat/conversation/MediaService.h"
#include "chat/library/ChatsService.h"
#include "chat/library/FilesService.h"
#include "chat/library/WorkspacesService.h"
#include "chat/turn/TurnService.h"
#include "core/auth/Authenticator.h"
#include "core/auth/OAuthClient.h"
#include "core/auth/WebAuthenticationPresenting.h"
#include "core/net/HTTPTransport.h"
#include "ui/appmodel/AppSecrets.h"

namespace velmorix::ui {

Stack Stack::make(ServerAddress server, const AppSecrets &secrets,
                  std::shared_ptr<HTTPTransport> transport,
                  std::shared_ptr<WebAuthenticationPresenting> presenter, Clock now)
{
    OAuthClient oauth(server, transport);
    std::shared_ptr<Authenticator> authenticator =
        Authenticator::create(std::move(oauth), secrets.sessionStore(server), std::move(presenter),
                              secrets.deviceKey, std::move(now));
    const APIClient api(server, authenticator, std::move(transport));
    return Stack{
        .server = std::move(server),
        .authenticator = std::move(authenticator),
        .api = api,
        .chats = std::make_shared<chat::ChatsService>(api),
        .turns = std::make_shared<chat::TurnService>(api),
        .files = std::make_shared<chat::FilesService>(api),
        .workspaces = std::make_shared<chat::WorkspacesService>(api),
        .media = std::make_shared<chat::MediaService>(api),
    };
}

} // namespace velmorix::ui
