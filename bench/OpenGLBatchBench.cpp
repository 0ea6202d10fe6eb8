// The OpenGL render context's 2D drawing per frame, off-screen (Mesa's
// llvmpipe), as a live process meets it: the process set up as `tav` sets it
// (its heap settings, frame limits on) and the per-frame step run with its
// own clock and sleeps until the canvas has been drawn once; beside a peer,
// a small plain-GL program on the same context and drawable that fills one
// vertex buffer per frame and draws it with one call, then swaps (what a
// batching 2D renderer does). The work: 1,000 and 10,000 filled 8 × 8
// rectangles, and 1,000 text lines of 48 characters in the default font
// (the peer draws the same glyph quads from the same atlas page). Both sides
// use the renderer's own programs (the lit one for rectangles, the colour
// one for text), so only the way the geometry reaches GL differs. Printed:
// the three ratios of processor time per drawn frame (goals: at most 1.2x,
// 1.2x and 1.0x).
#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "BenchOpenGL.h"
#include "BenchTimes.h"
#include "platform/gl/EntryPoints.h"
#include "platform/sys/Process.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "plugins/opengl/font/Text.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/RenderContextDraw.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/shader/RFShader.h"
#include "plugins/opengl/texture/RFTexture.h"

namespace {

using tavbench::Measure;
namespace gl = platform::gl;
namespace k = platform::gl::constant;
using platform::gl::gGL;

constexpr float kBatchSide = 256.f;
const Root::Color kBatchRectColor(200, 40, 40, 255);
const Root::Color kBatchTextColor(20, 20, 20, 255);
constexpr int kBatchTextLines = 1000;
constexpr char kBatchLine[] = "The quick brown fox jumps over the lazy dog 0123";

enum class BatchWork { Rectangles, Text };
BatchWork gBatchWork = BatchWork::Rectangles;
int gBatchCount = 1000;
int64_t gBatchFrames = 0;

// Small rectangles spread over the canvas: the frame weighs the drawing
// calls more than llvmpipe's fill, which both sides pay alike.
Root::Rect BatchRect(int i) {
  return Root::Rect(static_cast<float>((i * 37) % 248), static_cast<float>((i * 13) % 248), 8.f, 8.f);
}
Root::Rect BatchLine(int i) {
  return Root::Rect(static_cast<float>(i % 40), static_cast<float>((i * 7) % 240), 0.f, 0.f);
}

// The default font with its glyphs rendered and placed (one atlas page).
TAV::StrongPtr<Root::Font> BatchFont() {
  static const TAV::StrongPtr<Root::Font> font = [] {
    TAV::StrongPtr<Root::Font> made = OpenGL::TextFontOrDefault({});
    made->Get_RFOpenGLFont();
    return made;
  }();
  return font;
}

void BatchDraw(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>& arguments) {
  auto* context = dynamic_cast<GUI::RenderContext*>(arguments[0].Get_Pointer().Ptr());
  // The frame's shadow-map pass raises the event too: only the Draw pass draws.
  if (!context || OpenGL::Renderer::Active()->m_CurrentPhase != OpenGL::Renderer::Enum_RenderPhase::E_Draw) return;
  ++gBatchFrames;
  if (gBatchWork == BatchWork::Rectangles) {
    for (int i = 0; i < gBatchCount; ++i) context->Func_DrawFilledRectangle(BatchRect(i), kBatchRectColor);
  } else {
    static const String line = kBatchLine;
    const TAV::StrongPtr<Root::Font> font = BatchFont();
    for (int i = 0; i < kBatchTextLines; ++i)
      context->Func_DrawText(line, BatchLine(i), kBatchTextColor, kBatchTextColor, font);
  }
}

// The renderer's side: frame steps (with the step's own sleeps) until the
// canvas has been drawn once more.
void BatchLiveFrame() {
  const int64_t drawn = gBatchFrames;
  while (gBatchFrames == drawn) Root::SystemInfo::Tick();
}

// ---- the peer ----

// GL's buffer objects, looked up once through EGL (the GL layer's table
// holds only what the renderer calls).
struct PeerBuffers {
  using Gen = void (*)(gl::Sizei, gl::Uint*);
  using Bind = void (*)(gl::Enum, gl::Uint);
  using Data = void (*)(gl::Enum, std::intptr_t, const void*, gl::Enum);
  Gen gen = nullptr;
  Bind bind = nullptr;
  Data data = nullptr;
  PeerBuffers() {
    using Lookup = void* (*)(const char*);
    const auto lookup = reinterpret_cast<Lookup>(dlsym(RTLD_DEFAULT, "eglGetProcAddress"));
    if (!lookup) return;
    gen = reinterpret_cast<Gen>(lookup("glGenBuffers"));
    bind = reinterpret_cast<Bind>(lookup("glBindBuffer"));
    data = reinterpret_cast<Data>(lookup("glBufferData"));
  }
};
constexpr gl::Enum kArrayBuffer = 0x8892;  // GL_ARRAY_BUFFER
constexpr gl::Enum kStreamDraw = 0x88E0;   // GL_STREAM_DRAW

// One interleaved vertex as the peer uploads it.
struct PeerVertex {
  float x, y, z, u, v;
  Root::Color color;
  Root::Color specular;
};

void PeerMatrix(int32_t location) {
  const Root::Matrix4x4& m = OpenGL::Renderer::Active()->Get_MatrixMVP();
  const float mvp[16] = {m.m_M11, m.m_M12, m.m_M13, m.m_M14, m.m_M21, m.m_M22, m.m_M23, m.m_M24,
                         m.m_M31, m.m_M32, m.m_M33, m.m_M34, m.m_M41, m.m_M42, m.m_M43, m.m_M44};
  gGL.UniformMatrix4fv(location, 1, 0, mvp);
}

void PeerAttribute(int32_t location, gl::Int size, gl::Enum type, bool normalized, std::size_t offset) {
  if (location < 0) return;
  gGL.EnableVertexAttribArray(static_cast<gl::Uint>(location));
  gGL.VertexAttribPointer(static_cast<gl::Uint>(location), size, type, normalized ? 1 : 0, sizeof(PeerVertex),
                          reinterpret_cast<const void*>(offset));
}

// The glyph quads of one line as the render context lays them out (six
// vertices each, at the line's origin), and the page they sample.
struct PeerGlyphs {
  std::vector<Root::Vector3> positions;
  std::vector<Root::Vector2> uv;
  TAV::StrongPtr<Root::Image> page;
};

// The peer's state: its buffer, the programs' handles and locations (the
// renderer's lit and colour programs, built by one drawn frame before), the
// white texture and one line's glyphs.
struct Peer {
  PeerBuffers buffers;
  gl::Uint buffer = 0;
  TAV::StrongPtr<OpenGL::RFShader> lit, color;
  gl::Uint white = 0, page = 0;
  PeerGlyphs glyphs;
  std::vector<PeerVertex> vertices;
};

Peer& ThePeer() {
  static Peer peer;
  return peer;
}

// Made within a Draw event of the renderer, so that the programs, the
// matrices and the glyph quads are the render context's own.
void PeerPrepare(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>& arguments) {
  auto* context = dynamic_cast<GUI::RenderContext*>(arguments[0].Get_Pointer().Ptr());
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  if (!context || renderer->m_CurrentPhase != OpenGL::Renderer::Enum_RenderPhase::E_Draw) return;
  Peer& peer = ThePeer();
  peer.lit = renderer->Func_ChangeShader(renderer->m_ShaderLit, nullptr);
  peer.color = renderer->Func_ChangeShader(renderer->m_ShaderColor, nullptr);
  peer.white = static_cast<gl::Uint>(renderer->m_EmptyTexture);
  // One line drawn alone at the origin: its quads are the text buffers' first.
  const String line = kBatchLine;
  context->Func_DrawText(line, Root::Rect(0.f, 0.f, 0.f, 0.f), kBatchTextColor, kBatchTextColor, BatchFont());
  ++gBatchFrames;
  const OpenGL::DrawScratchBuffers& scratch = OpenGL::DrawBuffers();
  std::size_t quads = 0;
  for (const char c : line) quads += c != ' ' ? 1 : 0;
  peer.glyphs.positions.assign(scratch.textPositions.data.begin(), scratch.textPositions.data.begin() + quads * 6);
  peer.glyphs.uv.assign(scratch.textUV.data.begin(), scratch.textUV.data.begin() + quads * 6);
  // The one page the default font's glyphs are placed on.
  OpenGL::TextGlyphs found(BatchFont(), line);
  if (const OpenGL::RFFont* atlas = found.Atlas())
    for (const OpenGL::FontGlyph& glyph : atlas->m_Glyphs)
      if (glyph.m_Canvas) {
        peer.glyphs.page = glyph.m_Canvas;
        break;
      }
  if (const TAV::StrongPtr<OpenGL::RFTexture> texture = OpenGL::RFTexture::Of(peer.glyphs.page))
    peer.page = static_cast<gl::Uint>(texture->m_Handle);
}

// One frame of the peer: its drawable current, cleared, the vertices of the
// frame written into one buffer, one draw, the swap.
void PeerFrame(const tavbench::Canvases& scene) {
  Peer& peer = ThePeer();
  const gl::Drawable drawable = scene.drawables.front();
  gl::MakeCurrent(drawable);
  gGL.BindFramebuffer(k::FRAMEBUFFER, 0);
  gGL.Viewport(0, 0, static_cast<gl::Sizei>(kBatchSide), static_cast<gl::Sizei>(kBatchSide));
  gGL.ClearColor(1.f, 1.f, 1.f, 1.f);
  gGL.Clear(k::COLOR_BUFFER_BIT);
  const bool text = gBatchWork == BatchWork::Text;
  const OpenGL::RFShader& program = text ? *peer.color : *peer.lit;
  std::vector<PeerVertex>& v = peer.vertices;
  v.clear();
  if (text) {
    const std::size_t glyphVertices = peer.glyphs.positions.size();
    v.reserve(glyphVertices * kBatchTextLines);
    for (int i = 0; i < kBatchTextLines; ++i) {
      const Root::Rect at = BatchLine(i);
      for (std::size_t g = 0; g < glyphVertices; ++g) {
        const Root::Vector3& p = peer.glyphs.positions[g];
        const Root::Vector2& t = peer.glyphs.uv[g];
        v.push_back({p.m_X + at.m_X, p.m_Y + at.m_Y, 0.f, t.m_X, t.m_Y, kBatchTextColor, kBatchTextColor});
      }
    }
  } else {
    v.reserve(static_cast<std::size_t>(gBatchCount) * 6);
    const Root::Color black(0, 0, 0, 255);
    for (int i = 0; i < gBatchCount; ++i) {
      const Root::Rect r = BatchRect(i);
      const float l = r.m_X, t = r.m_Y, rr = l + r.m_Width, b = t + r.m_Height;
      v.push_back({rr, t, 0.f, 1.f, 0.f, kBatchRectColor, black});
      v.push_back({l, t, 0.f, 0.f, 0.f, kBatchRectColor, black});
      v.push_back({rr, b, 0.f, 1.f, 1.f, kBatchRectColor, black});
      v.push_back({rr, b, 0.f, 1.f, 1.f, kBatchRectColor, black});
      v.push_back({l, t, 0.f, 0.f, 0.f, kBatchRectColor, black});
      v.push_back({l, b, 0.f, 0.f, 1.f, kBatchRectColor, black});
    }
  }
  gGL.UseProgram(static_cast<gl::Uint>(program.m_Handle));
  gGL.Enable(k::BLEND);
  gGL.BlendFunc(k::SRC_ALPHA, k::ONE_MINUS_SRC_ALPHA);
  PeerMatrix(program.m_UniformMatrixMVP);
  gGL.ActiveTexture(k::TEXTURE0);
  gGL.BindTexture(k::TEXTURE_2D, text ? peer.page : peer.white);
  peer.buffers.bind(kArrayBuffer, peer.buffer);
  // Orphaned and filled anew each frame, as a streaming renderer does.
  peer.buffers.data(kArrayBuffer, static_cast<std::intptr_t>(v.size() * sizeof(PeerVertex)), v.data(), kStreamDraw);
  PeerAttribute(program.m_AttributePosition, 3, k::FLOAT, false, offsetof(PeerVertex, x));
  PeerAttribute(program.m_AttributeUV0, 2, k::FLOAT, false, offsetof(PeerVertex, u));
  PeerAttribute(program.m_AttributeColor, 4, k::UNSIGNED_BYTE, true, offsetof(PeerVertex, color));
  if (!text) PeerAttribute(program.m_AttributeSpecular, 4, k::UNSIGNED_BYTE, true, offsetof(PeerVertex, specular));
  gGL.DrawArrays(k::TRIANGLES, 0, static_cast<gl::Sizei>(v.size()));
  peer.buffers.bind(kArrayBuffer, 0);
  gl::Swap(drawable);
}

// The renderer's frame limits as `tav` has them (the shared start turns
// them off).
void BatchLiveSettings() { Root::gSystemLogOptions.m_DisableFramerateLimits = false; }

template <BatchWork kWork, int kCount> void BatchLive(benchmark::State& state) {
  tavbench::DrawnCanvas scene(kBatchSide, &BatchDraw);
  BatchLiveSettings();
  gBatchWork = kWork;
  gBatchCount = kCount;
  static const std::string name =
      std::string(kWork == BatchWork::Text ? "text " : "rectangles ") + std::to_string(kCount);
  Measure(state, name.c_str(), [] { BatchLiveFrame(); });
}

template <BatchWork kWork, int kCount> void BatchPeer(benchmark::State& state) {
  tavbench::DrawnCanvas scene(kBatchSide, &PeerPrepare);
  BatchLiveSettings();
  BatchLiveFrame();
  // The renderer draws no more: the peer alone has the drawable.
  tavbench::RegisterRendererTick(false);
  Peer& peer = ThePeer();
  if (!peer.buffers.gen || !peer.lit || !peer.color || !peer.glyphs.page) {
    state.SkipWithError("the peer's GL or the renderer's programs are missing");
    return;
  }
  if (peer.buffer == 0) peer.buffers.gen(1, &peer.buffer);
  gBatchWork = kWork;
  gBatchCount = kCount;
  static const std::string name = std::string(kWork == BatchWork::Text ? "peer text " : "peer rectangles ") +
                                  std::to_string(kCount);
  Measure(state, name.c_str(), [&scene] { PeerFrame(scene); });
  tavbench::RegisterRendererTick(true);
}

}  // namespace

// The renderer's side first: the peer leaves GL's attribute arrays pointing
// into its buffer, which a renderer that skipped setting them up again
// would draw from.
BENCHMARK(BatchLive<BatchWork::Rectangles, 1000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BatchLive<BatchWork::Rectangles, 10000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BatchLive<BatchWork::Text, 1000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BatchPeer<BatchWork::Rectangles, 1000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BatchPeer<BatchWork::Rectangles, 10000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BatchPeer<BatchWork::Text, 1000>)->Unit(benchmark::kMicrosecond)->Repetitions(3);

int main(int argc, char** argv) {
  // As `tav` starts.
  platform::sys::PreferLargeHeapPages();
  return tavbench::RunOpenGLBenchmarks(argc, argv, [] {
    tavbench::PrintRatio("OpenGL 1,000 rectangles per frame vs a batching peer", "rectangles 1000",
                         "peer rectangles 1000", "at most 1.2x");
    tavbench::PrintRatio("OpenGL 10,000 rectangles per frame vs a batching peer", "rectangles 10000",
                         "peer rectangles 10000", "at most 1.2x");
    tavbench::PrintRatio("OpenGL 1,000 text lines per frame vs the same peer", "text 1000", "peer text 1000",
                         "at most 1.0x");
  });
}
