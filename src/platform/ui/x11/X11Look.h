#pragma once
// What the X backend tells a window manager and reads from the server, worked
// out without a display so that it is tested (and fuzzed) headless: the
// window type, the state atoms and the decoration hint of a window's styles;
// the DPI of the server's resource string; the work area the window manager
// publishes; an icon's pixels as the window-manager icon wants them; the
// CLIPBOARD selection's text forms and a paste's reading of the owner's
// replies.
#include <cstddef>
#include <cstdint>
#include <string>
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

// The work area a window manager publishes (_NET_WORKAREA: x, y, width,
// height of each desktop; the first counts) within the screen; the whole
// screen when it names none or none that overlaps it.
Rect WorkAreaOf(Size screen, const std::vector<long>& published);

// UTF-8 as Latin-1 for programs that only take plain strings: characters
// past Latin-1 become "?", a broken sequence gives its bytes as they are.
std::string Latin1OfUtf8(std::string_view text);
std::string Utf8OfLatin1(std::string_view text);

// A paste's reading of the selection owner's replies to one request. The
// first reply is the whole text, or the announcement (INCR) of a transfer
// in chunks with a lower bound of its size; each chunk after it adds to the
// text until an empty one ends it. Only a whole reply is taken: text of
// 8-bit items within the size bound, and at least the size announced.
class PasteReading {
 public:
  enum class State { Waiting, Chunks, Done, Failed };
  explicit PasteReading(std::size_t maxBytes) : mMaxBytes(maxBytes) {}
  // The first reply: items of that format (bytes as they came), or the
  // announcement of chunks.
  State Reply(int format, std::string_view items);
  State Announce(std::uint64_t lowerBound);
  State Chunk(int format, std::string_view items);
  State Current() const { return mState; }
  // The text once Done; empty before.
  std::string Take() { return mState == State::Done ? std::move(mText) : std::string(); }

 private:
  State Add(int format, std::string_view items);
  std::size_t mMaxBytes;
  std::uint64_t mAnnounced = 0;
  State mState = State::Waiting;
  std::string mText;
};

// The window-manager icon: width, height, then straight (not premultiplied)
// ARGB pixels row by row. A picture whose alpha is 0 everywhere has no alpha
// channel and is opaque. Empty for an empty picture.
std::vector<std::uint32_t> IconProperty(const Surface& picture);
Pixel StraightPixel(Pixel premultiplied);

}  // namespace platform::ui::x11
