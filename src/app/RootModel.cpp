#include "app/RootModel.h"

#include "app/DesktopFilePicker.h"
#include "app/SystemWebAuthenticationPresenter.h"
#include "core/net/NetworkAccessTransport.h"
#include "core/secrets/KeychainVaultRegistry.h"
#include "ui/conversation/DesktopLinkOpener.h"

#include <QtGui/QGuiApplication>

namespace velmorix::app {

std::unique_ptr<RootModel> makeRootModel(const RootModelInputs &inputs)
{
    // Every stack signs in through the one presenter that later starts hand callbacks to; it
    // outlives the model, so the stacks share it without owning it.
    const std::shared_ptr<WebAuthenticationPresenting> presenter(std::shared_ptr<void>(),
                                                                 inputs.presenter);
    return std::make_unique<ui::AppModel>(ui::AppModel::Dependencies{
        .server = ui::ServerChoice::live(inputs.arguments),
        .secrets = ui::AppSecrets::keychain(*inputs.vaults, ui::AppSecrets::serviceName.toString()),
        .makeTransport = [] { return std::make_shared<NetworkAccessTransport>(); },
        .makePresenter = [presenter] { return presenter; },
        .links = std::make_shared<ui::DesktopLinkOpener>(),
        // Above whichever window asked for it (the main window, by its command or its button).
        .filePicker =
            std::make_shared<DesktopFilePicker>([] { return QGuiApplication::focusWindow(); }),
    });
}

} // namespace velmorix::app
