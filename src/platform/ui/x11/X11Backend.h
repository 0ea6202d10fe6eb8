#pragma once
// The X backend: each shown top-level window is an X window showing its
// picture; server events come back as the layer's moves, sizes and close
// commands.
#include <memory>

#include "platform/ui/Backend.h"

namespace platform::ui {

// Opens the display the environment names (XOpenDisplay with no name); none
// when that fails or the screen's default visual is not 24-bit true colour.
std::unique_ptr<Backend> OpenX11Backend();

}  // namespace platform::ui
