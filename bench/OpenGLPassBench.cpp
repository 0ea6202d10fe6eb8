// The OpenGL renderer's passes and texture import through the per-frame
// step, off-screen (Mesa's llvmpipe). A shown window of 16 OpenGL canvases
// cleared by colour and depth with an empty native Draw handler, each frame
// step drawing every canvas through the renderer's frame, beside the same
// frame step whose only work is a bare loop that makes each drawable
// current, clears it and swaps it (goal: at most 1.5x). With one shown
// OpenGL canvas whose context is current, each frame step imports a texture form from an image's GUI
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
#include "model/script/Script.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/opengl/texture/RFTexture.h"
#include "toolkit/Image.h"

namespace {

using tavbench::Canvases;
using tavbench::Measure;
using tavbench::RegisterRendererTick;
namespace k = platform::gl::constant;
using platform::gl::gGL;

void PassBenchDraw(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {}

void RenderPass(benchmark::State& state) {
  Canvases scene(16, [](GUI::Canvas& canvas) {
    canvas.m_Clearing = GUI::Enum_CanvasClearing::E_ColorDepth;
    canvas.evt_Draw = Root::Script::Func__New();
    canvas.evt_Draw->Setup(Root::Enum_ScriptLanguage::E_Internal, &PassBenchDraw, "");
  });
  RegisterRendererTick(true);
  Measure(state, "pass 16", [] { Root::SystemInfo::Tick(); });
}

void BareClear(benchmark::State& state) {
  Canvases scene(16);
  RegisterRendererTick(false);
  Measure(state, "bare clear 16", [&scene] {
    Root::SystemInfo::Tick();
    for (const platform::gl::Drawable drawable : scene.drawables) {
      platform::gl::MakeCurrent(drawable);
      gGL.ClearColor(0.f, 0.f, 0.f, 1.f);
      gGL.ClearDepth(1.0);
      gGL.Clear(k::COLOR_BUFFER_BIT | k::DEPTH_BUFFER_BIT);
      platform::gl::Swap(drawable);
    }
  });
  RegisterRendererTick(true);
}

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

BENCHMARK(RenderPass)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BareClear)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(TextureImport<1024>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(TextureImport<1000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BareUpload)->Unit(benchmark::kMicrosecond)->Repetitions(3);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("OpenGL render pass vs bare clear and swap, 16 canvases", "pass 16", "bare clear 16");
  tavbench::PrintRatio("OpenGL texture import vs bare upload", "import 1024", "bare 1024");
  tavbench::PrintRatio("OpenGL padded texture import vs bare upload of 1,024 × 1,024", "import 1000", "bare 1024");
  // The plug-in's end, as a run ends it: the renderer does not outlive main.
  OpenGL::Func_PluginTerminate();
  return 0;
}
