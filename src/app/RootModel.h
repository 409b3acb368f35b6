#pragma once

#include "ui/appmodel/AppModel.h"

#include <QtCore/QStringList>

#include <memory>

namespace velmorix {
class KeychainVaultRegistry;
}

namespace velmorix::app {

class SystemWebAuthenticationPresenter;

// The one place where the model behind the main window's root is chosen and made; the delegate
// and the window take whatever this names.
using RootModel = ui::AppModel;

struct RootModelInputs
{
    // The process's launch arguments, where the server override is read.
    QStringList arguments;
    // The browser sign-in that later starts deliver callbacks to; outlives the model.
    SystemWebAuthenticationPresenter *presenter = nullptr;
    // The process's keychain vaults; outlive the model.
    KeychainVaultRegistry *vaults = nullptr;
};

std::unique_ptr<RootModel> makeRootModel(const RootModelInputs &inputs);

} // namespace velmorix::app
