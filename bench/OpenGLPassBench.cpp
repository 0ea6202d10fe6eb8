// The OpenGL plug-in's texture import through the per-frame step,
// off-screen (Mesa's llvmpipe), with one shown OpenGL canvas whose context
// is current: each frame step imports a texture form from an image's GUI
// form (and releases it), beside the same frame step whose only work is a
// bare upload of the same pixels (a name made, bound, filled with
// glTexImage2D and deleted). Printed: a 1,024 × 1,024 RGBA image against the
// bare upload of its pixels (goal: at most 1.2x), and a 1,000 × 1,000 one,
// padded to 1,024 × 1,024, against the bare upload of 1,024 × 1,024 (goal:
// at most 1.5x).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "BenchOpenGL.h"
#include "BenchTimes.h"
#include "platform/gl/EntryPoints.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/opengl/texture/RFTexture.h"
#include "toolkit/Image.h"

namespace {

using tavbench::Canvases;
using tavbench::Measure;
namespace k = platform::gl::constant;

// An image's GUI form holding a raster of that size whose pixels are not 0.
TAV::StrongPtr<GUI::RFImage> BenchRaster(int32_t width, int32_t height) {
  TAV::StrongPtr<Root::Image> image = Root::Image::Func__New();
  image->m_Width = width;
  image->m_Height = height;
  TAV::StrongPtr<GUI::RFImage> form = GUI::RFImage::Func__New();
  image->Func__Add_Formats(form);
  form->SetImage(GUI::NewRaster(width, height, gui_image_format::rgba));
  std::uint8_t* data = form->GetImage()->get_data();
  for (size_t i = 0; i < static_cast<size_t>(width) * height * 4; ++i) data[i] = static_cast<std::uint8_t>(i * 31);
  // The image is kept by its form's resource link only weakly: keep it.
  static std::vector<TAV::StrongPtr<Root::Image>> sImages;
  sImages.push_back(image);
  return form;
}

template <int kSide> void TextureImport(benchmark::State& state) {
  Canvases scene(1);
  const TAV::StrongPtr<GUI::RFImage> form = BenchRaster(kSide, kSide);
  const TAV::StrongPtr<OpenGL::RFTexture> texture = OpenGL::RFTexture::Func__New();
  static const std::string name = "import " + std::to_string(kSide);
  Measure(state, name.c_str(), [&] {
    Root::SystemInfo::Tick();
    texture->Func_Import(form);
    texture->Func_Terminate();
  });
}

void BareUpload(benchmark::State& state) {
  Canvases scene(1);
  const TAV::StrongPtr<GUI::RFImage> form = BenchRaster(1024, 1024);
  const std::uint8_t* pixels = form->GetImage()->get_data();
  using platform::gl::gGL;
  Measure(state, "bare 1024", [&] {
    Root::SystemInfo::Tick();
    platform::gl::Uint name = 0;
    gGL.GenTextures(1, &name);
    gGL.ActiveTexture(k::TEXTURE0);
    gGL.BindTexture(k::TEXTURE_2D, name);
    gGL.TexImage2D(k::TEXTURE_2D, 0, k::RGBA, 1024, 1024, 0, k::RGBA, k::UNSIGNED_BYTE, pixels);
    gGL.DeleteTextures(1, &name);
  });
}

}  // namespace

BENCHMARK(TextureImport<1024>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(TextureImport<1000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BareUpload)->Unit(benchmark::kMicrosecond)->Repetitions(3);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("OpenGL texture import vs bare upload", "import 1024", "bare 1024");
  tavbench::PrintRatio("OpenGL padded texture import vs bare upload of 1,024 × 1,024", "import 1000", "bare 1024");
  // The plug-in's end, as a run ends it: the renderer does not outlive main.
  OpenGL::Func_PluginTerminate();
  return 0;
}
