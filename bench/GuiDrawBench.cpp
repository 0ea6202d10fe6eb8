// The GUI's drawing and images beside their floors, in one program:
// - the image format's import of a 1024 × 1024 PNG from a memory file
//   (GUI.RFImage's Import, the toolkit's decoder behind it) beside the
//   toolkit's own load of the same bytes (goal: at most 1.2x);
// - the render context's DrawFilledRectangle on a headless bitmap through
//   the toolkit painter: 10,000 calls of distinct translucent colours beside
//   10,000 opaque ones (goal: at most 5x), and the translucent calls' cost
//   per call at 100,000 beside 1,000 (goal: at most 1.5x, so that the
//   derived images stay bounded and the cost linear). Every translucent call
//   of the whole run takes a colour not drawn before, so no batch finds the
//   images of an earlier one.
// The registry of the Root and GUI descriptions is built once, as start-up
// builds it, so that the formats know their classes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "BenchRegistry.h"
#include "BenchTimes.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/Files.h"
#include "model/image/Image.h"
#include "model/resource/Resource.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/gui/render/RenderContext.h"
#include "plugins/root/registration/Registration.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Backend.h"
#include "toolkit/Image.h"
#include "toolkit/Object.h"
#include "toolkit/Painter.h"
#include "toolkit/Stream.h"
#include "toolkit/Widget.h"

namespace {

using tavbench::Measure;

// The Root and GUI descriptions read, spawned and registered, once.
void Registry() {
  static const bool built = [] {
    tavbench::ReadDescriptions({TAV_API_DIR "/Root.xml", TAV_API_DIR "/GUI.xml"});
    Root::Preregister();
    Root::Register();
    GUI::Preregister();
    GUI::Register();
    return true;
  }();
  benchmark::DoNotOptimize(built);
}

// A 1024 × 1024 RGBA PNG of a pattern that compresses like a picture.
const std::string& PngBytes() {
  static const std::string bytes = [] {
    gui_image image(1024, 1024, gui_image_format::rgba);
    std::uint8_t* p = image.get_data();
    std::uint32_t state = 12345;
    for (int y = 0; y < 1024; ++y) {
      for (int x = 0; x < 1024; ++x, p += 4) {
        state = state * 1103515245u + 12345u;
        p[0] = static_cast<std::uint8_t>(x ^ y);
        p[1] = static_cast<std::uint8_t>((x * y) >> 4);
        p[2] = static_cast<std::uint8_t>(state >> 28);
        p[3] = 255;
      }
    }
    std::string out(8 << 20, '\0');
    gui_memory_stream stream(out.data(), static_cast<std::int64_t>(out.size()));
    image.write_png(stream);
    out.resize(static_cast<std::size_t>(stream.tell()));
    return out;
  }();
  return bytes;
}

void ImageImport(benchmark::State& state) {
  Registry();
  TAV::StrongPtr<Root::Image> image = Root::Image::Func__New();
  TAV::StrongPtr<GUI::RFImage> format = GUI::RFImage::Func__New();
  image->Func__Add_Formats(format);
  TAV::StrongPtr<Root::RFMemoryFiles> source = Root::RFMemoryFiles::Func__New();
  Root::ResourceMemoryFile file;
  file.m_Stream.Set_Data(PngBytes());
  source->m_Files.push_back(file);
  Measure(state, "image import", [&] { benchmark::DoNotOptimize(format->Func_Import(source)); });
}

void ToolkitDecode(benchmark::State& state) {
  std::string bytes = PngBytes();
  Measure(state, "toolkit decode", [&] {
    gui_memory_stream stream(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    gui_image image(stream);
    benchmark::DoNotOptimize(image.get_data());
  });
}

// A widget without a window: the painter's owner.
class DrawWidget : public gui_widget {
 public:
  std::int32_t get_type_id() const override { return gui_type::widget; }
};

// A 256 × 256 bitmap on the headless window system and a widget painting on it.
struct DrawSurface {
  DrawSurface() {
    platform::ui::StartWindowSystem(platform::ui::BackendKind::Headless);
    dc = platform::gdi::CreateCompatibleDC(nullptr);
    bitmap = platform::gdi::CreateCompatibleBitmap(dc, 256, 256);
    platform::gdi::SelectObject(dc, bitmap);
  }
  ~DrawSurface() {
    platform::gdi::DeleteDC(dc);
    platform::gdi::DeleteObject(bitmap);
  }
  platform::gdi::DeviceContext* dc = nullptr;
  platform::gdi::ObjectHandle bitmap{};
  DrawWidget widget;
};

// The colour of the n-th call of the run: distinct for every n below 2^32,
// opaque or with an alpha from 1 to 254.
Root::Color CallColor(std::uint32_t n, bool translucent) {
  const auto byte = [](std::uint32_t v) { return static_cast<std::uint8_t>(v & 255); };
  return Root::Color(byte(n), byte(n >> 8), byte(n >> 16), translucent ? byte(1 + (n >> 24) % 254) : 255);
}

// One Draw event of `calls` 16 × 16 rectangles spread over the bitmap.
void FilledRectangles(benchmark::State& state, const char* name, int calls, bool translucent) {
  Registry();
  static DrawSurface surface;
  static std::uint32_t next = 0;
  TAV::StrongPtr<GUI::RenderContext> context = GUI::RenderContext::Func__New();
  Measure(state, name, [&] {
    gui_paint_event event(&surface.widget, gui_rect());
    event.set_dc(surface.dc);
    gui_painter painter(event);
    GUI::DrawingScope scope(context, painter);
    for (int i = 0; i < calls; ++i, ++next) {
      const Root::Rect rect(static_cast<float>(i * 7 % 240), static_cast<float>(i * 13 % 240), 16.f, 16.f);
      context->Func_DrawFilledRectangle(rect, CallColor(next, translucent));
    }
  });
}

void Translucent10k(benchmark::State& state) { FilledRectangles(state, "translucent 10k", 10000, true); }
void Opaque10k(benchmark::State& state) { FilledRectangles(state, "opaque 10k", 10000, false); }
void Translucent1k(benchmark::State& state) { FilledRectangles(state, "translucent 1k", 1000, true); }
void Translucent100k(benchmark::State& state) { FilledRectangles(state, "translucent 100k", 100000, true); }

// Prints "<what>: <(a / countA) / (b / countB)>x": the cost per call of two
// batch sizes.
void PrintPerCallRatio(const char* what, const char* a, double countA, const char* b, double countB) {
  auto& t = tavbench::Timings();
  if (t.count(a) && t.count(b) && t[b].seconds > 0)
    std::printf("%s: %.1fx\n", what, (t[a].seconds / countA) / (t[b].seconds / countB));
}

BENCHMARK(ImageImport)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(ToolkitDecode)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(Translucent10k)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(Opaque10k)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(Translucent1k)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(Translucent100k)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("GUI image import vs toolkit decode", "image import", "toolkit decode");
  tavbench::PrintRatio("GUI render context, translucent vs opaque fill", "translucent 10k", "opaque 10k");
  PrintPerCallRatio("GUI render context, translucent fill per call 100,000 vs 1,000", "translucent 100k", 100000,
                    "translucent 1k", 1000);
  return 0;
}
