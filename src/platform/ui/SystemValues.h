#pragma once
// The system's colours, metrics and settings, in one table: a plain classic
// grey scheme given at 96 dots per inch and scaled to the screen's DPI.
#include <cstdint>

namespace platform::ui {

// Colour indices; the numbers are the ones the toolkit asks by.
enum class SystemColor : int {
  ScrollBar = 0,
  Desktop = 1,
  Menu = 4,
  Window = 5,
  MenuText = 7,
  WindowText = 8,
  Highlight = 13,
  HighlightText = 14,
  ButtonFace = 15,
  ButtonShadow = 16,
  GrayText = 17,
  ButtonText = 18,
  ButtonHighlight = 20,
  DarkShadow3D = 21,
  InfoText = 23,  // tooltips
  InfoBackground = 24,
};

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
// Black for an index the table does not hold.
Rgb GetSystemColor(int index);
inline Rgb GetSystemColor(SystemColor color) { return GetSystemColor(static_cast<int>(color)); }

enum class Metric {
  EdgeWidth,
  EdgeHeight,
  MenuCheckWidth,
  MenuCheckHeight,
  VerticalScrollWidth,
  HorizontalScrollHeight,
  VerticalThumbHeight,
  HorizontalThumbWidth,
  BorderWidth,       // thin border
  DialogFrameWidth,  // the frame of a captioned window without sizing frame
  SizingFrameWidth,
  CaptionHeight,
  SmallCaptionHeight,  // a tool window's caption
  MenuBarHeight,
  DoubleClickWidth,  // how far the second click may be from the first
  DoubleClickHeight,
  ScreenWidth,
  ScreenHeight,
};
int GetMetric(Metric metric);

int DoubleClickMilliseconds();
int HoverMilliseconds();
int WheelScrollLines();

// Dots per inch of the screen; tests may set it (0 restores the default).
int ScreenDpi();
void SetScreenDpi(int dpi);

// A length given at 96 DPI in pixels at the screen's DPI, rounded to the
// nearest pixel with halves away from zero, as the system scales its own
// metrics (so 96 DPI keeps every length as it is).
int ScaleForDpi(int pixels);

// A length of the layer's own boxes, given at 96 DPI: read as a number it is
// in pixels at the screen's DPI. Sums and multiples of such lengths are taken
// before scaling, so that a place built of several lengths rounds once.
struct Dip {
  int at96 = 0;
  constexpr explicit Dip(int pixels) : at96(pixels) {}
  operator int() const { return ScaleForDpi(at96); }
  friend constexpr Dip operator+(Dip a, Dip b) { return Dip(a.at96 + b.at96); }
  friend constexpr Dip operator-(Dip a, Dip b) { return Dip(a.at96 - b.at96); }
  friend constexpr Dip operator*(int n, Dip a) { return Dip(n * a.at96); }
  friend constexpr Dip operator*(Dip a, int n) { return Dip(n * a.at96); }
  friend constexpr Dip operator/(Dip a, int n) { return Dip(a.at96 / n); }
};

}  // namespace platform::ui
