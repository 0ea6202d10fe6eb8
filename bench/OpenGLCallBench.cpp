// The OpenGL plug-in's GL calls against the same GL work made straight
// through the GL layer's entry points, on a 4 x 4 off-screen drawable
// (Mesa's llvmpipe): the checked Func_Clear beside glGetError, glClear and
// glGetError, and Func_Uniform4fv (its location test) beside glUniform4fv.
// Each pair's ratio is printed (goal: at most 1.2x each).
#include <benchmark/benchmark.h>

#include <cstdio>

#include "BenchTimes.h"
#include "platform/gl/Context.h"
#include "platform/gl/EntryPoints.h"
#include "platform/ui/Backend.h"
#include "platform/ui/Windows.h"
#include "plugins/opengl/gl/Functions.h"

namespace {

namespace gl = platform::gl;
namespace k = platform::gl::constant;
namespace ui = platform::ui;
using gl::gGL;
using tavbench::Measure;

ui::LResult PlainProcedure(ui::WindowHandle window, ui::Message message, ui::WParam wParam, ui::LParam lParam) {
  return ui::DefaultWindowProcedure(window, message, wParam, lParam);
}

// The window system without a display, a 4 x 4 window, its drawable, the
// context current on it and a program with one vec4 uniform in use.
struct Drawing {
  gl::Drawable drawable = gl::kNoDrawable;
  gl::Int location = -1;
  Drawing() {
    ui::StartWindowSystem(ui::BackendKind::Headless);
    ui::RegisterWindowClass({"BenchGL", 0, &PlainProcedure});
    const ui::WindowHandle window =
        ui::CreateWindow(0, "BenchGL", "", ui::Style::Popup | ui::Style::Visible, 0, 0, 4, 4, ui::kNoWindow, 0);
    drawable = gl::MakeDrawable(window);
    if (gl::CreateContext(drawable, false) != 0) std::fprintf(stderr, "no GL context\n");
    const gl::Uint program = gGL.CreateProgram();
    const char* vertex = "#version 140\nin vec2 p;\nvoid main() { gl_Position = vec4(p, 0.0, 1.0); }\n";
    const char* fragment = "#version 140\nuniform vec4 tint;\nout vec4 c;\nvoid main() { c = tint; }\n";
    for (const auto& [type, text] : {std::pair{k::VERTEX_SHADER, vertex}, std::pair{k::FRAGMENT_SHADER, fragment}}) {
      const gl::Uint shader = gGL.CreateShader(type);
      gGL.ShaderSource(shader, 1, &text, nullptr);
      gGL.CompileShader(shader);
      gGL.AttachShader(program, shader);
    }
    gGL.LinkProgram(program);
    gGL.UseProgram(program);
    location = gGL.GetUniformLocation(program, "tint");
    gGL.ClearColor(0.f, 0.f, 1.f, 1.f);
  }
  ~Drawing() {
    gl::DeleteContext();
    ui::StopWindowSystem();
  }
};

Drawing& Current() {
  static Drawing drawing;
  return drawing;
}

constexpr float kTint[4] = {1.f, 0.5f, 0.25f, 1.f};

void CheckedClear(benchmark::State& state) {
  Current();
  Measure(state, "checked clear", [] { OpenGL::Func_Clear(OpenGL::Enum_ClearFlags::E_COLOR_BUFFER_BIT); });
}
void BareClear(benchmark::State& state) {
  Current();
  Measure(state, "bare clear", [] {
    benchmark::DoNotOptimize(gGL.GetError());
    gGL.Clear(k::COLOR_BUFFER_BIT);
    benchmark::DoNotOptimize(gGL.GetError());
  });
}
void PluginUniform(benchmark::State& state) {
  const gl::Int location = Current().location;
  Measure(state, "plug-in uniform", [location] { OpenGL::Func_Uniform4fv(location, 1, kTint); });
}
void BareUniform(benchmark::State& state) {
  const gl::Int location = Current().location;
  Measure(state, "bare uniform", [location] { gGL.Uniform4fv(location, 1, kTint); });
}

}  // namespace

BENCHMARK(CheckedClear)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BareClear)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(PluginUniform)->Unit(benchmark::kNanosecond)->Repetitions(3);
BENCHMARK(BareUniform)->Unit(benchmark::kNanosecond)->Repetitions(3);

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  tavbench::PrintRatio("OpenGL checked call vs bare GL", "checked clear", "bare clear");
  tavbench::PrintRatio("OpenGL uniform call vs bare GL", "plug-in uniform", "bare uniform");
  return 0;
}
