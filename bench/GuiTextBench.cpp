// "GUI.GetTextDimensions" of a long text wrapped at 200 pixels beside the
// platform's own measurement of the same text and width (the GUI's path adds
// the font lookup, a copy of the text and the DPI scaling: about 1x), and of
// a text of 1,000 characters beside one of 100,000 per character (wrapping
// is linear: about 1x).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "BenchTimes.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"
#include "platform/ui/Backend.h"
#include "plugins/gui/namespace/Namespace.h"

namespace {

namespace gdi = platform::gdi;
namespace ui = platform::ui;
using tavbench::Measure;

constexpr int kWrap = 200;

std::string Words(std::size_t characters) {
  std::string text;
  while (text.size() < characters) text += "lorem ipsum dolor sit amet ";
  text.resize(characters);
  return text;
}

template <std::size_t kCharacters> void GuiSize(benchmark::State& state, const char* name) {
  const std::string text = Words(kCharacters);
  Measure(state, name, [&] { benchmark::DoNotOptimize(GUI::Func_GetTextDimensions(text, nullptr, kWrap)); });
}
void Gui100k(benchmark::State& state) { GuiSize<100'000>(state, "gui 100k"); }
void Gui1k(benchmark::State& state) { GuiSize<1'000>(state, "gui 1k"); }

void Platform100k(benchmark::State& state) {
  const std::string text = Words(100'000);
  gdi::DeviceContext* screen = gdi::GetDC(ui::kNoWindow);
  Measure(state, "platform 100k", [&] {
    gdi::Rect rect{0, 0, kWrap, 0};
    benchmark::DoNotOptimize(
        gdi::DrawText(screen, text, &rect, gdi::TextFormat::CalculateRect | gdi::TextFormat::WordBreak));
  });
  gdi::ReleaseDC(ui::kNoWindow, screen);
}

}  // namespace

BENCHMARK(Platform100k)->Unit(benchmark::kMillisecond);
BENCHMARK(Gui100k)->Unit(benchmark::kMillisecond);
BENCHMARK(Gui1k)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
  ui::StartWindowSystem(ui::BackendKind::Headless);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("GUI text size, 100,000 characters vs platform", "gui 100k", "platform 100k");
  auto& t = tavbench::Timings();
  if (t.count("gui 100k") && t.count("gui 1k") && t["gui 1k"].seconds > 0)
    std::printf("GUI text size, per character 100,000 vs 1,000: %.1fx\n",
                (t["gui 100k"].seconds / 100'000) / (t["gui 1k"].seconds / 1'000));
  ui::StopWindowSystem();
  return 0;
}
