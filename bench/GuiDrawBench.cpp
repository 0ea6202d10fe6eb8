// The GUI's drawing and images beside their floors, in one program:
// - the image format's import of a 1024 × 1024 PNG from a memory file
//   (GUI.RFImage's Import, the toolkit's decoder behind it) beside the
//   toolkit's own load of the same bytes (goal: at most 1.2x).
// The registry of the Root and GUI descriptions is built once, as start-up
// builds it, so that the formats know their classes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "BenchTimes.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/Files.h"
#include "model/image/Image.h"
#include "model/resource/Resource.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/root/registration/Registration.h"
#include "toolkit/Image.h"
#include "toolkit/Stream.h"

namespace {

using tavbench::Measure;

// The Root and GUI descriptions read, spawned and registered, once.
void Registry() {
  static const bool built = [] {
    TAV::gAPI = new TAV::API();
    for (const char* file : {"/Root.xml", "/GUI.xml"}) {
      TAV::SerialXMLRead reader;
      reader.Parse(TAV::ReadFile(String(TAV_API_DIR) + file));
      TAV::gAPI->AddDescription(&reader);
    }
    TAV::gAPI->Spawn(TAV::gAPI->GetRootNode());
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

BENCHMARK(ImageImport)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(ToolkitDecode)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("GUI image import vs toolkit decode", "image import", "toolkit decode");
  return 0;
}
