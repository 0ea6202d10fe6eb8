#include "platform/ui/x11/X11Look.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/ui/Windows.h"

namespace platform::ui::x11 {

WindowLook LookOf(std::uint32_t style, std::uint32_t exStyle) {
  WindowLook look;
  // A tool window without the taskbar flag is a palette: no taskbar entry.
  const bool palette = (exStyle & ExStyle::ToolWindow) && !(exStyle & ExStyle::AppWindow);
  look.type = (exStyle & ExStyle::Dialog) ? "_NET_WM_WINDOW_TYPE_DIALOG"
              : palette                   ? "_NET_WM_WINDOW_TYPE_UTILITY"
                                          : "_NET_WM_WINDOW_TYPE_NORMAL";
  if (exStyle & ExStyle::Topmost) look.states.push_back("_NET_WM_STATE_ABOVE");
  if (palette) look.states.push_back("_NET_WM_STATE_SKIP_TASKBAR");
  if (style & Style::Maximized) {
    look.states.push_back("_NET_WM_STATE_MAXIMIZED_VERT");
    look.states.push_back("_NET_WM_STATE_MAXIMIZED_HORZ");
  }
  if (style & (Style::Caption | Style::Border | Style::SizingFrame)) {
    struct Bit {
      std::uint32_t style;
      std::uint32_t decoration;
    };
    constexpr Bit kBits[] = {{Style::SizingFrame, Decoration::ResizeHandles},
                             {Style::Caption, Decoration::Title},
                             {Style::SystemMenu, Decoration::Menu},
                             {Style::MinimizeBox, Decoration::Minimize},
                             {Style::MaximizeBox, Decoration::Maximize}};
    look.decorations = Decoration::Border;
    for (const Bit& bit : kBits) {
      if (style & bit.style) look.decorations |= bit.decoration;
    }
    // The system menu hangs from the title bar.
    if (!(style & Style::Caption)) look.decorations &= ~Decoration::Menu;
  }
  look.overrideRedirect = exStyle & ExStyle::NoActivate;
  return look;
}

int DpiOfResources(std::string_view resources) {
  constexpr std::string_view kName = "Xft.dpi";
  std::size_t start = 0;
  while (start < resources.size()) {
    std::size_t end = resources.find('\n', start);
    if (end == std::string_view::npos) end = resources.size();
    std::string_view line = resources.substr(start, end - start);
    start = end + 1;
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view name = line.substr(0, colon);
    while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.remove_suffix(1);
    if (name != kName) continue;
    const std::string value(line.substr(colon + 1));
    const char* text = value.c_str();
    char* rest = nullptr;
    const double dpi = std::strtod(text, &rest);
    if (rest == text || !std::isfinite(dpi)) return kDefaultDpi;
    while (*rest == ' ' || *rest == '\t') ++rest;
    // Whatever else follows makes the value unreadable; so does a DPI no screen has.
    if (*rest != '\0' || dpi < 1 || dpi > 10000) return kDefaultDpi;
    return static_cast<int>(std::lround(dpi));
  }
  return kDefaultDpi;
}

Pixel StraightPixel(Pixel premultiplied) {
  const std::uint32_t alpha = premultiplied >> 24;
  if (alpha == 0) return 0;
  if (alpha == 255) return premultiplied;
  Pixel straight = alpha << 24;
  for (int shift : {16, 8, 0}) {
    const std::uint32_t channel = (premultiplied >> shift) & 0xFF;
    straight |= std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha) << shift;
  }
  return straight;
}

std::vector<std::uint32_t> IconProperty(const Surface& picture) {
  if (picture.width <= 0 || picture.height <= 0 || picture.pixels.empty()) return {};
  const bool opaque = std::none_of(picture.pixels.begin(), picture.pixels.end(), [](Pixel p) { return p >> 24; });
  std::vector<std::uint32_t> property;
  property.reserve(picture.pixels.size() + 2);
  property.push_back(static_cast<std::uint32_t>(picture.width));
  property.push_back(static_cast<std::uint32_t>(picture.height));
  for (Pixel p : picture.pixels) property.push_back(opaque ? (p | 0xFF000000u) : StraightPixel(p));
  return property;
}

}  // namespace platform::ui::x11
