#pragma once

#include "app/PlaceholderAppModel.h"

#include <QtCore/QStringList>

#include <memory>

namespace velmorix::app {

class SystemWebAuthenticationPresenter;

// The one place where the model behind the main window's root is chosen and made. The app model
// replaces the placeholder here; the delegate and the window take whatever this names.
using RootModel = PlaceholderAppModel;

struct RootModelInputs
{
    // The process's launch arguments, where the server override is read.
    QStringList arguments;
    // The browser sign-in that second starts deliver callbacks to; outlives the model.
    SystemWebAuthenticationPresenter *presenter = nullptr;
};

std::unique_ptr<RootModel> makeRootModel(const RootModelInputs &inputs);

} // namespace velmorix::app
