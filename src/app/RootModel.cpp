#include "app/RootModel.h"

namespace velmorix::app {

std::unique_ptr<RootModel> makeRootModel(const RootModelInputs &)
{
    return std::make_unique<PlaceholderAppModel>();
}

} // namespace velmorix::app
