/*
 * Answers which colours, lengths and settings the layer draws and measures with. Colours are
 * searched by number, lengths are read by index from a table given at 96 DPI and pass through
 * ScaleForDpi, and the screen's size comes from the backend unscaled. gDpi is the one piece of
 * state: SetScreenDpi changes it, and lengths read afterwards follow.
 */
#include "platform/ui/SystemValues.h"

#include <cstddef>
#include <iterator>

#include "platform/ui/Backend.h"
#include "platform/ui/WindowState.h"

namespace platform::ui {

namespace {

struct ColorRow {
  SystemColor index;
  Rgb rgb;
};

// The classic grey scheme.
constexpr ColorRow kColors[] = {
    {SystemColor::ScrollBar, {192, 192, 192}},
    {SystemColor::Desktop, {0, 128, 128}},
    {SystemColor::Menu, {192, 192, 192}},
    {SystemColor::Window, {255, 255, 255}},
    {SystemColor::MenuText, {0, 0, 0}},
    {SystemColor::WindowText, {0, 0, 0}},
    {SystemColor::Highlight, {0, 0, 128}},
    {SystemColor::HighlightText, {255, 255, 255}},
    {SystemColor::ButtonFace, {192, 192, 192}},
    {SystemColor::ButtonShadow, {128, 128, 128}},
    {SystemColor::GrayText, {128, 128, 128}},
    {SystemColor::ButtonText, {0, 0, 0}},
    {SystemColor::ButtonHighlight, {255, 255, 255}},
    {SystemColor::DarkShadow3D, {0, 0, 0}},
    {SystemColor::InfoText, {0, 0, 0}},
    {SystemColor::InfoBackground, {255, 255, 225}},
};

struct MetricRow {
  Metric metric;
  int value;
};

// Thumbs as wide as the bars, so a scroll bar is 17 pixels either way.
constexpr MetricRow kMetrics[] = {
    {Metric::EdgeWidth, 2},
    {Metric::EdgeHeight, 2},
    {Metric::MenuCheckWidth, 13},
    {Metric::MenuCheckHeight, 13},
    {Metric::VerticalScrollWidth, 17},
    {Metric::HorizontalScrollHeight, 17},
    {Metric::VerticalThumbHeight, 17},
    {Metric::HorizontalThumbWidth, 17},
    {Metric::BorderWidth, 1},
    {Metric::DialogFrameWidth, 3},
    {Metric::SizingFrameWidth, 4},
    {Metric::CaptionHeight, 19},
    {Metric::SmallCaptionHeight, 15},
    {Metric::MenuBarHeight, 19},
    {Metric::DoubleClickWidth, 4},
    {Metric::DoubleClickHeight, 4},
};

// Metrics are asked many times a frame (every frame's insets): a metric is
// the index of its row.
constexpr bool RowsInOrder() {
  for (std::size_t i = 0; i < std::size(kMetrics); ++i)
    if (static_cast<std::size_t>(kMetrics[i].metric) != i) return false;
  return true;
}
// GetMetric indexes the table by the enumerator, so a row out of place would answer for another
// metric. ScreenWidth and ScreenHeight are numbered after the 16 rows and need none.
static_assert(RowsInOrder(), "the metric rows follow the enumeration");

constexpr int kDefaultDpi = 96;
int gDpi = kDefaultDpi;

}  // namespace

Rgb GetSystemColor(int index) {
  // The colour numbers have gaps, such as 2 and 3, so the rows are searched rather than indexed.
  for (const ColorRow& row : kColors) {
    if (static_cast<int>(row.index) == index) return row.rgb;
  }
  return {};
}

int GetMetric(Metric metric) {
  if (metric == Metric::ScreenWidth || metric == Metric::ScreenHeight) {
    Size screen = detail::TheState().backend->ScreenSize();
    return metric == Metric::ScreenWidth ? screen.width : screen.height;
  }
  const auto index = static_cast<std::size_t>(metric);
  return index < std::size(kMetrics) ? ScaleForDpi(kMetrics[index].value) : 0;
}

int DoubleClickMilliseconds() { return 500; }
int HoverMilliseconds() { return 400; }
int WheelScrollLines() { return 3; }

int ScreenDpi() { return gDpi; }
void SetScreenDpi(int dpi) {
  gDpi = dpi > 0 ? dpi : kDefaultDpi;
  // Frame insets scale with the DPI, so client origins worked out before are out of date.
  detail::WindowPlaceChanged();
}

int ScaleForDpi(int pixels) {
  if (gDpi == kDefaultDpi) return pixels;
  // Doubling keeps the half in whole numbers: 2 pixels at 120 DPI give 480, plus 96 is 576,
  // divided by 192 is 3 (2.5 rounded up), and -2 gives -3.
  const long long scaled = 2LL * pixels * gDpi;
  return static_cast<int>(scaled >= 0 ? (scaled + kDefaultDpi) / (2 * kDefaultDpi)
                                      : -((-scaled + kDefaultDpi) / (2 * kDefaultDpi)));
}

}  // namespace platform::ui
