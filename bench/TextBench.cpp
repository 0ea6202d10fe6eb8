// The platform layer's text: typing one character at the end of a
// single-line edit field holding a long text beside the same field holding a
// short one (linear cost means about 1x), the same in a multi-line field of
// short lines, the caret's blink in both, and the
// shaped drawing of a Latin line beside the direct drawing of its glyphs
// (the same line with invisible left-to-right marks, which take it through
// ordering, runs and the shaper for the marks), repeated and each time
// another line. Each pair's ratio is printed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BenchTimes.h"
#include "platform/gdi/Text.h"
#include "platform/sys/Clock.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Input.h"
#include "platform/ui/Queue.h"
#include "platform/ui/Windows.h"
#include "platform/ui/controls/Controls.h"

namespace {

namespace ui = platform::ui;
namespace gdi = platform::gdi;
using tavbench::Measure;

std::int64_t gNow = 0;

ui::LResult PlainProcedure(ui::WindowHandle window, ui::Message message, ui::WParam wParam, ui::LParam lParam) {
  return ui::DefaultWindowProcedure(window, message, wParam, lParam);
}

void Drain() {
  ui::QueuedMessage message;
  while (ui::PeekMessage(message)) {
    ui::TranslateMessage(message);
    ui::DispatchMessage(message);
  }
}

// A focused field holding `bytes` of words, its caret at the end: one line,
// or lines of about sixty bytes in a multi-line field.
struct Field {
  ui::WindowHandle parent;
  ui::WindowHandle edit;
  explicit Field(std::size_t bytes, bool lines = false) {
    platform::sys::SetSteadyClock([] { return gNow; });
    ui::StartWindowSystem(ui::BackendKind::Headless);
    ui::RegisterWindowClass({"BenchParent", 0, &PlainProcedure});
    parent = ui::CreateWindow(0, "BenchParent", "", ui::Style::Popup | ui::Style::Visible, 0, 0, 400, 100,
                              ui::kNoWindow, 0);
    std::string text;
    while (text.size() < bytes)
      text += lines && text.size() % 60 > 30 ? "lorem ipsum\r\n" : "lorem ipsum dolor sit amet ";
    text.resize(bytes);
    const std::uint32_t style =
        lines ? ui::EditStyle::MultiLine | ui::Style::VerticalScroll : ui::EditStyle::AutoHorizontalScroll;
    edit = ui::CreateWindow(0, ui::kEditClass, text, ui::Style::Child | ui::Style::Visible | ui::Style::Border | style,
                            10, 10, 300, lines ? 80 : 24, parent, 1);
    ui::SetFocus(edit);
    ui::SetEditSelection(edit, static_cast<int>(text.size()), static_cast<int>(text.size()));
    ui::ScrollEditCaret(edit);
    Drain();
  }
  ~Field() {
    ui::StopWindowSystem();
    platform::sys::SetSteadyClock(nullptr);
  }
  void Type() {
    ui::InjectText(U"x");
    Drain();
  }
  void Blink() {
    gNow += 500'000'000;
    Drain();
  }
};

template <std::size_t kBytes, bool kLines = false> void TypeAtEnd(benchmark::State& state, const char* name) {
  Field field(kBytes, kLines);
  Measure(state, name, [&] { field.Type(); });
}
template <std::size_t kBytes> void BlinkCaret(benchmark::State& state, const char* name) {
  Field field(kBytes);
  Measure(state, name, [&] { field.Blink(); });
}

void Type1KiB(benchmark::State& state) { TypeAtEnd<1024>(state, "type 1 KiB"); }
void Type200KiB(benchmark::State& state) { TypeAtEnd<200 * 1024>(state, "type 200 KiB"); }
void Type20KB(benchmark::State& state) { TypeAtEnd<20'000>(state, "type 20 KB"); }
void Type2MB(benchmark::State& state) { TypeAtEnd<2'000'000>(state, "type 2 MB"); }
void TypeLines1KiB(benchmark::State& state) { TypeAtEnd<1024, true>(state, "type lines 1 KiB"); }
void TypeLines200KiB(benchmark::State& state) { TypeAtEnd<200 * 1024, true>(state, "type lines 200 KiB"); }
void Blink20KB(benchmark::State& state) { BlinkCaret<20'000>(state, "blink 20 KB"); }
void Blink2MB(benchmark::State& state) { BlinkCaret<2'000'000>(state, "blink 2 MB"); }

constexpr const char* kLatin = "The quick brown fox jumps over the lazy dog, 0123456789.";

// Draws the texts in turn.
void DrawLines(benchmark::State& state, const char* name, const std::vector<std::string>& texts) {
  gdi::DeviceContext* dc = gdi::CreateCompatibleDC(nullptr);
  const gdi::ObjectHandle bitmap = gdi::CreateCompatibleBitmap(dc, 500, 30);
  const gdi::ObjectHandle old = gdi::SelectObject(dc, bitmap);
  gdi::SetBackgroundMode(dc, gdi::BackgroundMode::Transparent);
  std::size_t next = 0;
  Measure(state, name, [&] {
    gdi::Rect rect{0, 0, 500, 30};
    benchmark::DoNotOptimize(gdi::DrawText(dc, texts[next], &rect, 0));
    next = (next + 1) % texts.size();
  });
  gdi::SelectObject(dc, old);
  gdi::DeleteObject(bitmap);
  gdi::DeleteDC(dc);
}
constexpr const char* kMark = "\xE2\x80\x8E";  // left-to-right mark
void DrawGlyphs(benchmark::State& state) { DrawLines(state, "draw glyphs", {kLatin}); }
void DrawShaped(benchmark::State& state) { DrawLines(state, "draw shaped", {std::string(kLatin) + kMark}); }
// Lines the layer has not shaped before: the marks at other places each time.
void DrawShapedAnew(benchmark::State& state) {
  const std::string latin = kLatin;
  std::vector<std::string> texts;
  for (std::size_t a = 0; a < latin.size(); ++a) {
    for (std::size_t b = a; b < latin.size(); b += 3) {
      texts.push_back(latin.substr(0, a) + kMark + latin.substr(a, b - a) + kMark + latin.substr(b));
    }
  }
  DrawLines(state, "draw shaped anew", texts);
}

}  // namespace

BENCHMARK(Type1KiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(Type200KiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(Type20KB)->Unit(benchmark::kMicrosecond);
BENCHMARK(Type2MB)->Unit(benchmark::kMicrosecond);
BENCHMARK(TypeLines1KiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(TypeLines200KiB)->Unit(benchmark::kMicrosecond);
BENCHMARK(Blink20KB)->Unit(benchmark::kMicrosecond);
BENCHMARK(Blink2MB)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawGlyphs)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawShaped)->Unit(benchmark::kMicrosecond);
BENCHMARK(DrawShapedAnew)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const tavbench::RatioRow rows[] = {
      {"edit", "type a character at the end: 200 KiB / 1 KiB (at most 2x)", "type 200 KiB", "type 1 KiB"},
      {"edit", "type a character at the end: 2 MB / 20 KB (at most 150x)", "type 2 MB", "type 20 KB"},
      {"edit", "type at the end of a multi-line field: 200 KiB / 1 KiB (at most 2x)", "type lines 200 KiB",
       "type lines 1 KiB"},
      {"edit", "caret blink: 2 MB / 20 KB", "blink 2 MB", "blink 20 KB"},
      {"text", "draw a Latin line: shaped / glyphs (at most 1.5x)", "draw shaped", "draw glyphs"},
      {"text", "draw a Latin line: shaped anew (no kept shaping) / glyphs", "draw shaped anew", "draw glyphs"},
  };
  tavbench::PrintRatioTable("ratios", rows);
  return 0;
}
