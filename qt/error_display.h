// The one display for an error that nothing else handled.
#pragma once

#include <exception>

namespace vantora {

// An error box with an OK button, owned by the active window when there is one.
void ShowError(const std::exception& error);

}  // namespace vantora
