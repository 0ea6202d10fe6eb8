// A shader resource's program import in the frame step, off-screen (Mesa's
// llvmpipe), with one OpenGL canvas drawn by the renderer: a permutation of
// a two-stage shader of about 200 lines with two defines is imported into a
// new OpenGL.RFShader (transcription, defines, compile, link, reflection of
// its 30 uniforms and the fixed locations), beside the same frame step
// whose work is a bare glCreateShader, glShaderSource, glCompileShader per
// stage, glLinkProgram and one glGetActiveUniform and glGetUniformLocation
// per uniform of the same texts. Each program is deleted outside the
// measured time; Mesa's shader cache is off, so each run compiles. Printed: the import against the bare calls (goal: at most
// 1.2x).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "BenchOpenGL.h"
#include "BenchTimes.h"
#include "model/script/Script.h"
#include "platform/gl/EntryPoints.h"
#include "platform/ui/Queue.h"
#include "plugins/gui/controls/Canvas.h"
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/window/Window.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/shader/Shader.h"
#include "plugins/opengl/window/RendererWindow.h"

namespace {

namespace gl = platform::gl;
using tavbench::MeasureEach;

constexpr int kUniformsPerStage = 15;

// A stage of about 100 lines: its uniforms, each used, and a body of
// arithmetic over them that the compiler cannot drop.
std::string StageText(const char* prefix, bool vertex) {
  std::string text = "#version 120\n";
  if (vertex) text += "attribute vec3 inPosition;\n";
  text += "uniform vec4 " + std::string(prefix) + "Light[GFX_LIGHT_COUNT];\n";
  for (int i = 1; i < kUniformsPerStage; ++i) text += "uniform vec4 " + std::string(prefix) + std::to_string(i) + ";\n";
  text += "vec4 shade(vec4 v) {\n  vec4 a = v;\n";
  for (int i = 0; i < 60; ++i) text += "  a = a * 0.99 + vec4(" + std::to_string(i) + ".0 * 0.001);\n";
  text += "  return a;\n}\nvoid main() {\n  vec4 sum = vec4(0.0);\n";
  text += "  for (int i = 0; i < GFX_LIGHT_COUNT; i++) sum += " + std::string(prefix) + "Light[i];\n";
  for (int i = 1; i < kUniformsPerStage; ++i) text += "  sum += " + std::string(prefix) + std::to_string(i) + ";\n";
  text += "#ifdef GFX_TEXTURE\n  sum = shade(sum);\n#endif\n";
  text += vertex ? "  gl_Position = vec4(inPosition, 1.0) + sum;\n}\n" : "  gl_FragColor = sum;\n}\n";
  return text;
}

struct ShaderScene {
  ShaderScene() {
    tavbench::StartOpenGL();
    window = GUI::Window::Func__New();
    window->m_Size = {100, 100};
    TAV::StrongPtr<GUI::Canvas> canvas = GUI::Canvas::Func__New();
    canvas->m_Renderer = GUI::Canvas::Enum_CanvasRenderer::E_OpenGL;
    canvas->m_Size = {32, 32};
    window->Func__Add_Children(canvas);
    window->Func_Show(nullptr, false);
    platform::ui::QueuedMessage message;
    while (platform::ui::PeekMessage(message)) {
      platform::ui::TranslateMessage(message);
      platform::ui::DispatchMessage(message);
    }
    Root::SystemInfo::Func_RegisterTick(OpenGL::Renderer::Func__Callback_Tick(OpenGL::Renderer::Active()));

    root = OpenGL::Shader::Func__New();
    root->Func_ApplyDefault();
    auto data = TAV::DynamicCast<OpenGL::ShaderData>(root->Get_Object());
    const auto glsl = Root::Enum_ScriptLanguage::E_GLSL;
    data->evt_ProgramVertex = Root::Script::NewScript(glsl, nullptr, StageText("v", true));
    data->evt_ProgramFragment = Root::Script::NewScript(glsl, nullptr, StageText("f", false));
    Root::MapSymbolVariant defines;
    defines.Func_Set(TAV::Symbol("GFX_TEXTURE"), Root::Variant(true));
    defines.Func_Set(TAV::Symbol("GFX_LIGHT_COUNT"), Root::Variant(4));
    permutation = root->Func_Permutate(defines);
    const auto* metadata = dynamic_cast<OpenGL::ResourceShaderParametersMetadata*>(permutation->m_Metadata.Ptr());
    vertexText = OpenGL::RFShader::ApplyDefines(metadata, StageText("v", true));
    fragmentText = OpenGL::RFShader::ApplyDefines(metadata, StageText("f", false));
    internal = Root::RFInternal::Func__New();
  }
  TAV::StrongPtr<GUI::Window> window;
  TAV::StrongPtr<OpenGL::Shader> root, permutation;
  TAV::StrongPtr<Root::RFInternal> internal;
  std::string vertexText, fragmentText;
};

ShaderScene& Scene() {
  static ShaderScene sScene;
  return sScene;
}

void ShaderImport(benchmark::State& state) {
  ShaderScene& scene = Scene();
  TAV::StrongPtr<OpenGL::RFShader> format;
  int uniforms = 0;
  MeasureEach(
      state, "import",
      [&] {
        format = OpenGL::RFShader::Func__New();
        format->m_Resource = scene.permutation;
      },
      [&] {
        Root::SystemInfo::Tick();
        format->Func_Import(scene.internal);
      },
      [&] {
        uniforms = format->m_UniformMap.Get_Size();
        format->Func_Terminate();
      });
  state.counters["uniforms"] = uniforms;
}

gl::Uint BareStage(gl::Enum type, const std::string& text) {
  const gl::Uint shader = gl::gGL.CreateShader(type);
  const char* source = text.c_str();
  gl::gGL.ShaderSource(shader, 1, &source, nullptr);
  gl::gGL.CompileShader(shader);
  return shader;
}

void BareCompile(benchmark::State& state) {
  ShaderScene& scene = Scene();
  gl::Uint program = 0;
  MeasureEach(
      state, "bare", [] {},
      [&] {
        Root::SystemInfo::Tick();
        const gl::Uint vertex = BareStage(gl::constant::VERTEX_SHADER, scene.vertexText);
        const gl::Uint fragment = BareStage(gl::constant::FRAGMENT_SHADER, scene.fragmentText);
        program = gl::gGL.CreateProgram();
        gl::gGL.AttachShader(program, vertex);
        gl::gGL.AttachShader(program, fragment);
        gl::gGL.LinkProgram(program);
        char name[64];
        for (int i = 0; i < 2 * kUniformsPerStage; ++i) {
          gl::Sizei length = 0;
          gl::Int size = 0;
          gl::Enum type = 0;
          gl::gGL.GetActiveUniform(program, static_cast<gl::Uint>(i), sizeof name, &length, &size, &type, name);
          benchmark::DoNotOptimize(gl::gGL.GetUniformLocation(program, name));
        }
      },
      [&] { gl::gGL.DeleteProgram(program); });
}

}  // namespace

BENCHMARK(ShaderImport)->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BareCompile)->Unit(benchmark::kMillisecond)->Repetitions(3);

int main(int argc, char** argv) {
  // Every run compiles: Mesa's cache would answer the repeated texts of
  // both contenders from a previous run, which a live process does not see.
  setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
  setenv("MESA_GLSL_CACHE_DISABLE", "true", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The renderer, its window and the context go while the GL layer and the
  // window system are still there.
  Scene().window->Func_Destroy();
  GUI::Func_Tick();
  OpenGL::Func_PluginTerminate();
  tavbench::PrintRatio("OpenGL shader import vs bare compile and link", "import", "bare");
  return 0;
}
