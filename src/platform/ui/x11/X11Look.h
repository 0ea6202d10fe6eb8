#pragma once
// What the X backend tells a window manager and reads from the server, worked
// out without a display so that it is tested headless: the window type, the
// state atoms and the decoration hint of a window's styles; the DPI of the
// server's resource string; an icon's pixels as the window-manager icon
// wants them.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/ui/Painting.h"

namespace platform::ui::x11 {

// The decoration bits of the Motif window-manager hint.
namespace Decoration {
inline constexpr std::uint32_t Border = 1u << 1;
inline constexpr std::uint32_t ResizeHandles = 1u << 2;
inline constexpr std::uint32_t Title = 1u << 3;
inline constexpr std::uint32_t Menu = 1u << 4;
inline constexpr std::uint32_t Minimize = 1u << 5;
inline constexpr std::uint32_t Maximize = 1u << 6;
}  // namespace Decoration

struct WindowLook {
  const char* type = nullptr;       // the _NET_WM_WINDOW_TYPE atom's name
  std::vector<const char*> states;  // the _NET_WM_STATE atoms' names
  std::uint32_t decorations = 0;    // Decoration bits; 0: no frame at all
  bool overrideRedirect = false;    // not managed: placed by the layer itself
  friend bool operator==(const WindowLook&, const WindowLook&) = default;
};
// Every state a look may hold: the ones the layer sets and clears.
inline constexpr const char* kLayerStates[] = {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR",
                                               "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"};
// The look of a top-level window of those styles (Style and ExStyle bits).
WindowLook LookOf(std::uint32_t style, std::uint32_t exStyle);

inline constexpr int kDefaultDpi = 96;
// The DPI the resource string names with "Xft.dpi" (rounded); 96 when it is
// missing or not a usable number.
int DpiOfResources(std::string_view resources);

// The window-manager icon: width, height, then straight (not premultiplied)
// ARGB pixels row by row. A picture whose alpha is 0 everywhere has no alpha
// channel and is opaque. Empty for an empty picture.
std::vector<std::uint32_t> IconProperty(const Surface& picture);
Pixel StraightPixel(Pixel premultiplied);

}  // namespace platform::ui::x11
