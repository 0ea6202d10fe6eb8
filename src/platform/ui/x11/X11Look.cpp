/*
 * Works out, from plain values and without a display, what a window manager is told and what the
 * server's data means. Style bits become a look of type, states and decorations, and pictures
 * become icon data. In the other direction, resource text becomes a DPI, published numbers a work
 * area, and selection bytes text; unusable input there falls back to a default, the whole screen
 * or a failed paste. Only the paste reading keeps state between calls: one first reply or
 * announcement, then chunks until it is done or failed.
 */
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
  // Dialog wins over palette for the type, yet a dialog that is also a palette still gets the
  // skip-taskbar state below.
  look.type = (exStyle & ExStyle::Dialog) ? "_NET_WM_WINDOW_TYPE_DIALOG"
              : palette                   ? "_NET_WM_WINDOW_TYPE_UTILITY"
                                          : "_NET_WM_WINDOW_TYPE_NORMAL";
  if (exStyle & ExStyle::Topmost) look.states.push_back("_NET_WM_STATE_ABOVE");
  if (palette) look.states.push_back("_NET_WM_STATE_SKIP_TASKBAR");
  if (style & Style::Maximized) {
    look.states.push_back("_NET_WM_STATE_MAXIMIZED_VERT");
    look.states.push_back("_NET_WM_STATE_MAXIMIZED_HORZ");
  }
  // Without one of these three styles the decorations stay 0, whatever menu or box styles are set.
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

// The first line named Xft.dpi decides, even when its value is unusable: later ones are not tried.
// "Xft.dpi: 143.6" gives 144, "Xft.dpi: 120x" gives 96.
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
    // The copy gives strtod the terminating zero that a string_view lacks.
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

Rect WorkAreaOf(Size screen, const std::vector<long>& published) {
  const Rect whole{0, 0, screen.width, screen.height};
  if (published.size() < 4) return whole;
  // The values come from another program: cut to 33 bits before adding,
  // then to the screen.
  auto bound = [](long value, long low) { return std::clamp<long>(value, low, 1L << 32); };
  auto within = [](long value, int limit) { return static_cast<int>(std::clamp<long>(value, 0, limit)); };
  // The origin stays uncut until the far edges are added, so an area partly off the screen keeps
  // its true right and bottom: x -10 with width 100 gives 0 to 90. A negative size counts as 0,
  // which leaves the area empty and so yields the whole screen.
  const long x = bound(published[0], -(1L << 32)), y = bound(published[1], -(1L << 32));
  const Rect area{within(x, screen.width), within(y, screen.height), within(x + bound(published[2], 0), screen.width),
                  within(y + bound(published[3], 0), screen.height)};
  return area.IsEmpty() ? whole : area;
}

std::string Latin1OfUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The lead byte tells how many bytes follow, -1 for a byte that cannot lead. For C3 A9 one
    // follows: the mask 0x1F leaves 3, and 3 << 6 | 0x29 is 0xE9.
    const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
    bool whole = extra >= 0 && i + extra < text.size();
    char32_t c = whole ? (extra == 0 ? lead : lead & (0x3Fu >> extra)) : 0;
    for (int k = 1; whole && k <= extra; ++k) {
      const auto next = static_cast<unsigned char>(text[i + k]);
      whole = (next & 0xC0) == 0x80;
      c = (c << 6) | (next & 0x3Fu);
    }
    // Only one byte is passed on, so reading resumes at the very next byte and a valid character
    // after a broken lead survives.
    if (!whole) {
      out.push_back(text[i++]);
      continue;
    }
    out.push_back(c <= 0xFF ? static_cast<char>(c) : '?');
    i += extra + 1;
  }
  return out;
}

std::string Utf8OfLatin1(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char byte : text) {
    const auto c = static_cast<unsigned char>(byte);
    if (c < 0x80) {
      out.push_back(byte);
    } else {
      // Two bytes are enough for any Latin-1 character: E9 becomes C3 A9.
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

PasteReading::State PasteReading::Add(int format, std::string_view items) {
  // The text never exceeds the bound, so the subtraction cannot wrap, as adding the two sizes
  // could.
  if (format != 8 || items.size() > mMaxBytes - mText.size()) return mState = State::Failed;
  mText.append(items);
  return mState;
}

PasteReading::State PasteReading::Reply(int format, std::string_view items) {
  if (mState != State::Waiting) return mState = State::Failed;
  // Done is set first because Add returns the state as it stands, or replaces it with Failed.
  mState = State::Done;
  return Add(format, items);
}

PasteReading::State PasteReading::Announce(std::uint64_t lowerBound) {
  // An announcement past the bound fails at once, before any chunk is read.
  if (mState != State::Waiting || lowerBound > mMaxBytes) return mState = State::Failed;
  mAnnounced = lowerBound;
  return mState = State::Chunks;
}

PasteReading::State PasteReading::Chunk(int format, std::string_view items) {
  if (mState != State::Chunks) return mState = State::Failed;
  if (!items.empty()) return Add(format, items);
  // The end: a transfer that brought less than it announced was cut short.
  return mState = mText.size() >= mAnnounced ? State::Done : State::Failed;
}

Pixel StraightPixel(Pixel premultiplied) {
  const std::uint32_t alpha = premultiplied >> 24;
  if (alpha == 0) return 0;
  if (alpha == 255) return premultiplied;
  Pixel straight = alpha << 24;
  for (int shift : {16, 8, 0}) {
    const std::uint32_t channel = (premultiplied >> shift) & 0xFF;
    // Half of alpha is added to round to nearest: channel 64 at alpha 128 gives 128. The cap holds
    // a channel larger than its alpha to 255 so that it does not spill into the next channel.
    straight |= std::min<std::uint32_t>(255, (channel * 255 + alpha / 2) / alpha) << shift;
  }
  return straight;
}

std::vector<std::uint32_t> IconProperty(const Surface& picture) {
  if (picture.width <= 0 || picture.height <= 0 || picture.pixels.empty()) return {};
  // Pixels without an alpha channel must skip StraightPixel, which would turn each of them into 0.
  const bool opaque = std::none_of(picture.pixels.begin(), picture.pixels.end(), [](Pixel p) { return p >> 24; });
  std::vector<std::uint32_t> property;
  property.reserve(picture.pixels.size() + 2);
  property.push_back(static_cast<std::uint32_t>(picture.width));
  property.push_back(static_cast<std::uint32_t>(picture.height));
  for (Pixel p : picture.pixels) property.push_back(opaque ? (p | 0xFF000000u) : StraightPixel(p));
  return property;
}

}  // namespace platform::ui::x11
