// The OpenGL render context's drawing: every primitive becomes geometry
// for one of the renderer's built-in shaders, made in the process-wide
// scratch buffers and gathered into the batch, whose client-side arrays one
// draw call draws.
#include "plugins/opengl/renderer/RenderContextDraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/Log.h"
#include "platform/gl/EntryPoints.h"
#include "plugins/gui/image/CreateImage.h"
#include "plugins/gui/image/RFImage.h"
#include "plugins/gui/image/RFImageAtlas.h"
#include "model/system/SystemInfo.h"
#include "plugins/opengl/font/Text.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/shader/RFShader.h"
#include "plugins/opengl/texture/RFTexture.h"
#include "toolkit/Image.h"

namespace OpenGL {

namespace {

const GUI::RenderContext* gDrawingContext = nullptr;

// The active renderer as the draws of a Draw event find it: cast once for
// each renderer made active, not on every draw (a dynamic cast and a count
// taken and given back per small shape). Each one found is held until the
// outermost event ends, so the renderer a draw took lives through the draws
// it makes even if a script makes another renderer active meanwhile.
struct DrawActive {
  const GUI::Renderer* base = nullptr;
  Renderer* renderer = nullptr;
  std::vector<TAV::StrongPtr<Renderer>> held;
};
DrawActive& TheDrawActive() {
  static DrawActive active;
  return active;
}

using Phase = Renderer::Enum_RenderPhase;

// The client-side arrays of one draw call; none for an attribute it lacks.
struct DrawArraysOf {
  const Root::Vector3* positions = nullptr;
  const Root::Vector2* uv = nullptr;
  const Root::Color* colors = nullptr;
  const Root::Color* specular = nullptr;
  // The vertices each given array holds: the scratch buffers live for the
  // process, so a script's later draw may read that many.
  int64_t held = 0;
};

void DrawPointAttribute(int32_t location, int32_t size, Enum_Type type, bool normalized, const void* data,
                        int64_t held) {
  if (data == nullptr || location < 0) return;
  Func_VertexAttribPointer(location, size, type, normalized, 0, data, held);
}

// What a draw needs set besides its vertices: the base shader, the image
// for a textured draw (the empty texture for none) and the primitives.
struct DrawState {
  const TAV::StrongPtr<Shader>& base;
  bool textured;
  const TAV::StrongPtr<Root::Image>& image;
  Enum_Mode mode;
};

// The draw call of `count` vertices with `program` selected (none: no
// program to draw with, and only the texture and the call itself), the
// attribute pointers, the hit colour in the HitTest phase and a textured
// draw's uniforms and texture (`bind`).
template <class Bind>
void DrawIssue(const Renderer& renderer, const RFShader* program, const DrawArraysOf& arrays, bool textured,
               const Bind& bind, Enum_Mode mode, int32_t count, const Root::Color& hit) {
  if (program) {
    Func_VertexAttribPointer(program->m_AttributePosition, 3, Enum_Type::E_FLOAT, false, 0, arrays.positions,
                             arrays.held);
    DrawPointAttribute(program->m_AttributeUV0, 2, Enum_Type::E_FLOAT, false, arrays.uv, arrays.held);
    DrawPointAttribute(program->m_AttributeColor, 4, Enum_Type::E_UNSIGNED_BYTE, true, arrays.colors, arrays.held);
    DrawPointAttribute(program->m_AttributeSpecular, 4, Enum_Type::E_UNSIGNED_BYTE, true, arrays.specular,
                       arrays.held);
    if (renderer.m_CurrentPhase == Phase::E_HitTest) {
      DrawSetVec4(program->m_UniformHitColor, hit.m_Red / 255.f, hit.m_Green / 255.f, hit.m_Blue / 255.f, 1.f);
    }
    if (textured) {
      Func_Uniform1i(program->m_UniformTextureDiffuse, 0);
      static const float kZero[2] = {0.f, 0.f};
      static const float kOne[2] = {1.f, 1.f};
      Func_Uniform2fv(program->m_UniformUV0Offset, 1, kZero);
      Func_Uniform2fv(program->m_UniformUV0Scale, 1, kOne);
      DrawSetVec4(program->m_UniformTintColor, 1.f, 1.f, 1.f, 1.f);
      DrawSetVec4(program->m_UniformTintSpecular, 0.f, 0.f, 0.f, 1.f);
    }
  }
  if (textured) bind();
  Func_DrawArrays(mode, 0, count);
}

// The batch: consecutive draws with the same program, texture, attributes
// and primitives (strips and fans as triangles, line strips as lines) are
// gathered and drawn by one call. Its program is selected when it starts,
// so it is drawn under the state of its first draw: whatever changes that
// state (a matrix, the viewport, the target, the shader, a texture bound,
// uniforms, a hit-test entry, a script's GL call, a read-back, the end of
// the Draw event) draws it first (DrawFlush).
struct DrawBatch {
  TAV::StrongPtr<Renderer> renderer;
  const Shader* base = nullptr;
  TAV::StrongPtr<RFShader> program;
  TAV::StrongPtr<Root::Image> image;
  // The image's texture and its name as the batch started (the empty
  // texture's for none): a texture made again or deleted draws the batch
  // first (RFTexture), so the name still holds the pixels drawn so far.
  TAV::StrongPtr<RFTexture> texture;
  int32_t textureName = 0;
  bool textured = false;
  bool uv = false;
  bool specular = false;
  Enum_Mode mode = Enum_Mode::E_TRIANGLES;
  Phase phase = Phase::E_Draw;
  Root::Color hit;
  int32_t count = 0;
  // Set while the batch is drawn: what it calls draws nothing again.
  bool flushing = false;
  // The vertices, grown to the largest batch and reused.
  std::vector<Root::Vector3> positions;
  std::vector<Root::Vector2> uvs;
  std::vector<Root::Color> colors;
  std::vector<Root::Color> speculars;
};
DrawBatch& Batch() {
  static DrawBatch batch;
  return batch;
}

// The list primitive a batch gathers a primitive as.
Enum_Mode DrawListMode(Enum_Mode mode) {
  switch (mode) {
    case Enum_Mode::E_TRIANGLE_STRIP:
    case Enum_Mode::E_TRIANGLE_FAN:
      return Enum_Mode::E_TRIANGLES;
    case Enum_Mode::E_LINE_STRIP:
      return Enum_Mode::E_LINES;
    default:
      return mode;
  }
}

// Calls `at`(i) with the index of each vertex of the list form of `count`
// vertices drawn as `mode`, in the order the rasterizer splits them (a
// strip's odd triangles as i + 1, i, i + 2; a fan's as 0, i + 1, i + 2),
// so that each triangle and line is the one the primitive itself draws.
template <class At>
void DrawListIndices(Enum_Mode mode, int32_t count, const At& at) {
  switch (mode) {
    case Enum_Mode::E_TRIANGLE_STRIP:
      for (int32_t i = 0; i + 2 < count; ++i) {
        at(i + (i & 1));
        at(i + 1 - (i & 1));
        at(i + 2);
      }
      break;
    case Enum_Mode::E_TRIANGLE_FAN:
      for (int32_t i = 0; i + 2 < count; ++i) {
        at(0);
        at(i + 1);
        at(i + 2);
      }
      break;
    case Enum_Mode::E_LINE_STRIP:
      for (int32_t i = 0; i + 1 < count; ++i) {
        at(i);
        at(i + 1);
      }
      break;
    case Enum_Mode::E_LINES:
      for (int32_t i = 0; i + 1 < count; i += 2) {
        at(i);
        at(i + 1);
      }
      break;
    case Enum_Mode::E_TRIANGLES:
      for (int32_t i = 0; i + 2 < count; i += 3) {
        at(i);
        at(i + 1);
        at(i + 2);
      }
      break;
    default:
      for (int32_t i = 0; i < count; ++i) at(i);
      break;
  }
}

// The list form of `count` values of one attribute drawn as `mode`, from
// `from` to `to`.
template <class T>
void DrawListCopy(Enum_Mode mode, int32_t count, const T* from, T* to) {
  DrawListIndices(mode, count, [&](int32_t i) { *to++ = from[i]; });
}

// The vertices of the list form of `count` vertices drawn as `mode`.
int64_t DrawListCount(Enum_Mode mode, int64_t count) {
  switch (mode) {
    case Enum_Mode::E_TRIANGLE_STRIP:
    case Enum_Mode::E_TRIANGLE_FAN:
      return count >= 3 ? (count - 2) * 3 : 0;
    case Enum_Mode::E_LINE_STRIP:
      return count >= 2 ? (count - 1) * 2 : 0;
    case Enum_Mode::E_LINES:
      return count - count % 2;
    case Enum_Mode::E_TRIANGLES:
      return count - count % 3;
    default:
      return count;
  }
}

// Whether a draw of `state` joins the pending batch: the same renderer,
// shader, texture, attributes and list primitive, in the same phase and
// hit colour, with no change of the global shader state waiting.
bool DrawJoins(const DrawBatch& batch, const Renderer& renderer, const DrawState& state, const DrawArraysOf& arrays,
               Enum_Mode list, const Root::Color& hit) {
  return batch.count > 0 && batch.renderer.Ptr() == &renderer && batch.base == state.base.Ptr() &&
         batch.textured == state.textured && (!state.textured || batch.image.Ptr() == state.image.Ptr()) &&
         batch.uv == (arrays.uv != nullptr) && batch.specular == (arrays.specular != nullptr) && batch.mode == list &&
         batch.phase == renderer.m_CurrentPhase && batch.hit == hit && !renderer.m_GlobalShaderDefinesChanged &&
         !renderer.m_GlobalShaderUniformsChanged;
}

// The vertices a batch holds before it is drawn (36 bytes each): bounds the
// memory a frame of many draws takes; one draw of more is one batch.
constexpr int64_t kDrawBatchBound = 1 << 18;

// Draws the batch's vertices with its program (still current: whatever
// would change it draws the batch first) and empties it, its state kept.
void DrawBatchIssue(DrawBatch& batch) {
  if (batch.count == 0 || batch.flushing) return;
  batch.flushing = true;
  const int64_t held = static_cast<int64_t>(batch.positions.size());
  const DrawArraysOf arrays{batch.positions.data(), batch.uv ? batch.uvs.data() : nullptr, batch.colors.data(),
                            batch.specular ? batch.speculars.data() : nullptr, held};
  // As the renderer binds an image's texture, by the name taken when the
  // batch started.
  const auto bind = [&batch] {
    Func_ActiveTexture(Enum_Texture::E_TEXTURE0);
    Func_BindTexture(Enum_Target::E_TEXTURE_2D, batch.textureName);
    if (batch.texture) batch.texture->ApplyFilters();
  };
  DrawIssue(*batch.renderer, batch.program.Ptr(), arrays, batch.textured, bind, batch.mode, batch.count, batch.hit);
  batch.count = 0;
  batch.flushing = false;
}

// Grows the batch's arrays (by half as much again at least, so that a
// frame's batches settle on one size) to hold `count` vertices.
void DrawBatchReserve(DrawBatch& batch, std::size_t count) {
  if (count <= batch.positions.size()) return;
  // A script's draw must not read the arrays an earlier batch pointed at.
  ForgetVertexData(batch.positions.data());
  ForgetVertexData(batch.uvs.data());
  ForgetVertexData(batch.colors.data());
  ForgetVertexData(batch.speculars.data());
  const std::size_t size = std::max(count, batch.positions.size() + batch.positions.size() / 2);
  batch.positions.resize(size);
  batch.uvs.resize(size);
  batch.colors.resize(size);
  batch.speculars.resize(size);
}

// One draw of `count` vertices as `state.mode`: joined to the batch, or the
// batch drawn and a new one started with the program selected now. Without
// a program to draw with (none builds) the draw goes to GL at once, as it
// is.
void DrawSubmit(Renderer& renderer, const DrawState& state, const DrawArraysOf& arrays, int32_t count) {
  DrawBatch& batch = Batch();
  const Enum_Mode list = DrawListMode(state.mode);
  const Root::Color hit =
      renderer.m_CurrentPhase == Phase::E_HitTest ? renderer.Get_CurrentHitTestColor() : Root::Color();
  if (!DrawJoins(batch, renderer, state, arrays, list, hit)) {
    DrawFlush();
    // First: making the texture may draw a pending batch (RFTexture).
    TAV::StrongPtr<RFTexture> texture = state.textured ? RFTexture::Of(state.image) : TAV::StrongPtr<RFTexture>();
    TAV::StrongPtr<RFShader> program = renderer.Func_ChangeShader(state.base, nullptr);
    if (!program) {
      DrawIssue(renderer, nullptr, arrays, state.textured, [&] { renderer.Func_ChangeTexture(0, -1, state.image); },
                state.mode, count, hit);
      return;
    }
    batch.renderer = renderer.GetThis();
    batch.base = state.base.Ptr();
    batch.program = std::move(program);
    batch.image = state.textured ? state.image : TAV::StrongPtr<Root::Image>();
    batch.textureName = texture ? texture->m_Handle : renderer.m_EmptyTexture;
    batch.texture = std::move(texture);
    batch.textured = state.textured;
    batch.uv = arrays.uv != nullptr;
    batch.specular = arrays.specular != nullptr;
    batch.mode = list;
    batch.phase = renderer.m_CurrentPhase;
    batch.hit = hit;
  }
  const int64_t added = DrawListCount(state.mode, count);
  if (added <= 0) return;
  // A batch that would pass its bound is drawn first and goes on empty,
  // its state kept (the program is still current).
  if (batch.count > 0 && batch.count + added > kDrawBatchBound) DrawBatchIssue(batch);
  DrawBatchReserve(batch, static_cast<std::size_t>(batch.count + added));
  int32_t at = batch.count;
  if (list == state.mode) {
    // Already a list: the vertices as they are.
    const auto n = static_cast<std::size_t>(added);
    std::copy_n(arrays.positions, n, batch.positions.begin() + at);
    if (arrays.uv) std::copy_n(arrays.uv, n, batch.uvs.begin() + at);
    std::copy_n(arrays.colors, n, batch.colors.begin() + at);
    if (arrays.specular) std::copy_n(arrays.specular, n, batch.speculars.begin() + at);
    batch.count = at + static_cast<int32_t>(added);
    return;
  }
  // One attribute at a time: each a plain gather, without a test per vertex.
  DrawListCopy(state.mode, count, arrays.positions, batch.positions.data() + at);
  if (arrays.uv) DrawListCopy(state.mode, count, arrays.uv, batch.uvs.data() + at);
  DrawListCopy(state.mode, count, arrays.colors, batch.colors.data() + at);
  if (arrays.specular) DrawListCopy(state.mode, count, arrays.specular, batch.speculars.data() + at);
  batch.count = at + static_cast<int32_t>(added);
}

// A shape drawn at `position` with `rotation`: its points in the world of
// saved × R × T. While the world matrix is the identity (as 2D drawing
// leaves it) the points are placed by R × T here and the matrix stays, so
// that shapes drawn one after another stay in one batch; under another
// world matrix, that matrix is replaced by saved × R × T while this lives
// and the points go as they are.
class DrawPlacement {
 public:
  DrawPlacement(Renderer& renderer, const Root::Vector3& position, const Root::Vector4& rotation)
      : mRenderer(renderer),
        mSaved(renderer.Get_MatrixWorld()),
        mPlace(Root::Matrix4x4::Func_Multiply(
            Root::Matrix4x4::Func_Multiply(mSaved, Root::Matrix4x4::Func_CreateRotationQuaternion(rotation)),
            Root::Matrix4x4::Func_CreateTranslation(position))),
        mPlacesPoints(mSaved.Get_IsIdentity()) {
    if (!mPlacesPoints) mRenderer.Set_MatrixWorld(mPlace);
  }
  ~DrawPlacement() {
    if (!mPlacesPoints) mRenderer.Set_MatrixWorld(mSaved);
  }
  DrawPlacement(const DrawPlacement&) = delete;
  DrawPlacement& operator=(const DrawPlacement&) = delete;

  // Point `p` of the shape as it is drawn.
  Root::Vector3 operator()(const Root::Vector3& p) const {
    return mPlacesPoints ? mPlace.Func_TransformPosition(p) : p;
  }

 private:
  Renderer& mRenderer;
  Root::Matrix4x4 mSaved;
  Root::Matrix4x4 mPlace;
  bool mPlacesPoints;
};

// The view matrix of the context's transform: S × R × T.
void DrawSetView(GUI::RenderContext& context) {
  const TAV::StrongPtr<Renderer> renderer = Renderer::Active();
  if (!renderer) return;
  renderer->Set_MatrixView(Root::Matrix4x4::Func_Multiply(
      Root::Matrix4x4::Func_Multiply(Root::Matrix4x4::Func_CreateScaling(context.Get_Scaling()),
                                     Root::Matrix4x4::Func_CreateRotationQuaternion(context.Get_Rotation())),
      Root::Matrix4x4::Func_CreateTranslation(context.Get_Translation())));
}

bool DrawVisible(const Root::Color& color) { return color.m_Alpha != 0; }

// The vertices every one of the buffers holds.
template <class... Buffers>
int64_t HeldBy(const Buffers&... buffers) {
  return static_cast<int64_t>(std::min({buffers.data.size()...}));
}

// The points in one colour through the line shader, from a family's
// position and colour buffers; `at`(i) gives point i.
template <class At>
void DrawFlat(Renderer& renderer, DrawScratch<Root::Vector3>& positions, DrawScratch<Root::Color>& colors,
              std::size_t count, const At& at, const Root::Color& color, Enum_Mode mode) {
  positions.Reserve(count);
  colors.Reserve(count);
  Root::Vector3* data = positions.data.data();
  for (std::size_t i = 0; i < count; ++i) data[i] = at(i);
  std::fill_n(colors.data.begin(), count, color);
  static const TAV::StrongPtr<Root::Image> kNoImage;
  DrawSubmit(renderer, DrawState{renderer.m_ShaderLine, false, kNoImage, mode},
             DrawArraysOf{data, nullptr, colors.data.data(), nullptr, HeldBy(positions, colors)},
             static_cast<int32_t>(count));
}

// A path's points as a line strip, or lines of the pairs.
template <class At>
void DrawPathOf(Renderer& renderer, std::size_t count, const At& at, const Root::Color& color, bool segments) {
  if (!DrawVisible(color) || count == 0) return;
  DrawFlat(renderer, DrawBuffers().pathPositions, DrawBuffers().pathColors, count, at, color,
           segments ? Enum_Mode::E_LINES : Enum_Mode::E_LINE_STRIP);
}

}  // namespace

Renderer* DrawRendererIn(const GUI::RenderContext* context) {
  if (gDrawingContext == nullptr || gDrawingContext != context) {
    TAV::Log(0, TAV::Level::Warning, "Cannot perform render context functions outside of Draw event.");
    return nullptr;
  }
  DrawActive& active = TheDrawActive();
  const GUI::Renderer* now = GUI::g_ActiveRenderer.Ptr();
  if (now == nullptr || now != active.base) {
    TAV::StrongPtr<Renderer> found = Renderer::RequireActive();
    if (!found) return nullptr;
    active.base = now;
    active.renderer = found.Ptr();
    active.held.push_back(std::move(found));
  }
  Renderer* renderer = active.renderer;
  if (renderer->m_CurrentProcessRenderObjects) {
    TAV::Log(0, TAV::Level::Error, "Failed assertion: !renderer->Get_CurrentProcessRenderObjects()");
    return nullptr;
  }
  return renderer;
}

TAV::StrongPtr<Renderer> DrawRendererFor(const GUI::RenderContext* context) {
  Renderer* renderer = DrawRendererIn(context);
  return renderer ? renderer->GetThis() : TAV::StrongPtr<Renderer>();
}

void DrawSetVec4(int32_t location, float x, float y, float z, float w) {
  if (location < 0) return;
  const float values[4] = {x, y, z, w};
  Func_Uniform4fv(location, 1, values);
}

DrawEventScope::DrawEventScope(const GUI::RenderContext* context) : mPrevious(gDrawingContext) {
  gDrawingContext = context;
}
DrawEventScope::~DrawEventScope() {
  DrawFlush();
  gDrawingContext = mPrevious;
  // The outermost event's end: no draw holds a renderer it found.
  if (!mPrevious) TheDrawActive() = DrawActive();
}

void DrawFlush() {
  DrawBatch& batch = Batch();
  if (!batch.renderer || batch.flushing) return;
  DrawBatchIssue(batch);
  // The batch keeps nothing alive between frames.
  batch.renderer = {};
  batch.program = {};
  batch.image = {};
  batch.texture = {};
}

DrawScratchBuffers& DrawBuffers() {
  static DrawScratchBuffers buffers;
  return buffers;
}

void RenderContext::Set_Translation(const Root::Vector3& translation) {
  GUI::RenderContext::Set_Translation(translation);
  DrawSetView(*this);
}

void RenderContext::Set_Scaling(const Root::Vector3& scaling) {
  GUI::RenderContext::Set_Scaling(scaling);
  DrawSetView(*this);
}

void RenderContext::Set_Rotation(const Root::Vector4& rotation) {
  GUI::RenderContext::Set_Rotation(rotation);
  DrawSetView(*this);
}

TAV::StrongPtr<Root::Image> RenderContext::Get_Image() {
  Renderer* const renderer = DrawRendererIn(this);
  if (!renderer) return {};
  const auto width = static_cast<int32_t>(renderer->m_CurrentCanvasSize.m_X);
  const auto height = static_cast<int32_t>(renderer->m_CurrentCanvasSize.m_Y);
  TAV::StrongPtr<Root::Image> image = GUI::Func_CreateImage(width, height, Root::Color(255, 255, 255, 255), true);
  const TAV::StrongPtr<GUI::RFImage> format = GUI::RFImage::Of(image);
  gui_image* raster = format ? format->GetImage() : nullptr;
  if (!raster || width < 1 || height < 1) return image;
  raster->convert(4);
  // The pixels of every draw so far.
  DrawFlush();
  // GL gives the bottom row first; the raster's rows run top-down.
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height));
  platform::gl::gGL.ReadPixels(0, 0, width, height, platform::gl::constant::BGRA,
                               platform::gl::constant::UNSIGNED_BYTE, pixels.data());
  std::uint8_t* target = raster->get_data();
  for (int32_t y = 0; y < height; ++y)
    std::memcpy(target + row * static_cast<std::size_t>(y), pixels.data() + row * static_cast<std::size_t>(height - 1 - y),
                row);
  return image;
}

void RenderContext::Func_DrawImage(const TAV::StrongPtr<Root::Image>& image, const Root::Rect& destination,
                                   const Root::Color& tint, const Root::Rect& source) {
  Renderer* const renderer = DrawRendererIn(this);
  if (!renderer) return;
  DrawScratchBuffers& buffers = DrawBuffers();
  buffers.imagePositions.Reserve(4);
  buffers.imageUV.Reserve(4);
  buffers.imageColors.Reserve(4);
  if (buffers.imageSpecular.Reserve(4)) {
    for (Root::Color& color : buffers.imageSpecular.data) color = Root::Color(0, 0, 0, 255);
  }
  const float left = destination.m_X, top = destination.m_Y;
  const float right = left + destination.m_Width, bottom = top + destination.m_Height;
  Root::Vector3* positions = buffers.imagePositions.data.data();
  positions[0] = Root::Vector3(right, top, 0.f);
  positions[1] = Root::Vector3(left, top, 0.f);
  positions[2] = Root::Vector3(right, bottom, 0.f);
  positions[3] = Root::Vector3(left, bottom, 0.f);
  for (int i = 0; i < 4; ++i) buffers.imageColors.data[i] = tint;

  TAV::StrongPtr<Root::Image> bound = image;
  if (image) {
    // Without a bitmap format the image is bound as it is, over the source
    // area of the whole texture (not the previous call's coordinates).
    Root::Rect area = Root::Rect(0.f, 0.f, 1.f, 1.f).Func_Portioned(source);
    if (const TAV::StrongPtr<GUI::RFImage> format = GUI::RFImage::Of(image)) {
      Root::ImageParameters parameters;
      parameters.m_TintColor = Root::Color(255, 255, 255, 255);
      parameters.m_Scale = format->GetDocument() ? Root::Vector2(m_Scaling.m_X, m_Scaling.m_Y) : Root::Vector2(1.f, 1.f);
      parameters.m_Crop = Root::Rect(0.f, 0.f, 1.f, 1.f);
      bound = format->Func_ManipulateImage(parameters);
      const TAV::StrongPtr<RFTexture> texture = bound ? RFTexture::Of(bound) : TAV::StrongPtr<RFTexture>();
      // A manipulation that yields nothing keeps the coordinates as they were.
      area = texture ? texture->m_TextureArea.Func_Portioned(source) : Root::Rect();
      if (!texture) area.m_Width = -1.f;
    }
    if (area.m_Width >= 0.f) {
      Root::Vector2* uv = buffers.imageUV.data.data();
      uv[0] = Root::Vector2(area.m_X + area.m_Width, area.m_Y);
      uv[1] = Root::Vector2(area.m_X, area.m_Y);
      uv[2] = Root::Vector2(area.m_X + area.m_Width, area.m_Y + area.m_Height);
      uv[3] = Root::Vector2(area.m_X, area.m_Y + area.m_Height);
    }
  }
  const DrawArraysOf arrays{
      positions, buffers.imageUV.data.data(), buffers.imageColors.data.data(), buffers.imageSpecular.data.data(),
      HeldBy(buffers.imagePositions, buffers.imageUV, buffers.imageColors, buffers.imageSpecular)};
  DrawSubmit(*renderer, DrawState{renderer->m_ShaderLit, true, bound, Enum_Mode::E_TRIANGLE_STRIP}, arrays, 4);
}

void RenderContext::Func_DrawPath(const Points& points, const Root::Color& color, bool segments) {
  // The 2D points at z = 0, written straight into the path buffer.
  Renderer* const renderer = DrawRendererIn(this);
  if (!renderer) return;
  DrawPathOf(
      *renderer, points.size(),
      [&points](std::size_t i) {
        const Root::Vector2& point = points[static_cast<int>(i)];
        return Root::Vector3(point.m_X, point.m_Y, 0.f);
      },
      color, segments);
}

void RenderContext::Func_DrawPolygon(const Points& points, const Root::Color& outline, const Root::Color& fill) {
  if (!DrawRendererIn(this)) return;
  Func_DrawFilledPolygon(points, fill);
  Func_DrawUnfilledPolygon(points, outline);
}

void RenderContext::Func_DrawUnfilledPolygon(const Points&, const Root::Color&) {
  if (!DrawRendererIn(this)) return;
  TAV::Log(0, TAV::Level::Error, "Not implemented!");
}

void RenderContext::Func_DrawFilledPolygon(const Points&, const Root::Color&) {
  if (!DrawRendererIn(this)) return;
  TAV::Log(0, TAV::Level::Error, "Not implemented!");
}

void RenderContext::Func_DrawEllipse(const Root::Rect& bounds, const Root::Color& outline, const Root::Color& fill) {
  if (!DrawRendererIn(this)) return;
  Func_DrawFilledEllipse(bounds, fill);
  Func_DrawUnfilledEllipse(bounds, outline);
}

namespace {
constexpr int32_t kDrawEllipseSegments = 180;
Root::Vector3 DrawCentre(const Root::Rect& bounds) {
  return Root::Vector3(bounds.m_X + bounds.m_Width * 0.5f, bounds.m_Y + bounds.m_Height * 0.5f, 0.f);
}
}  // namespace

void RenderContext::Func_DrawUnfilledEllipse(const Root::Rect& bounds, const Root::Color& color) {
  Func_Draw3DEllipse(DrawCentre(bounds), Root::Vector2(bounds.m_Width, bounds.m_Height), Root::Vector4(0.f, 0.f, 0.f, 1.f),
                     kDrawEllipseSegments, color, Root::Color(0, 0, 0, 0));
}

void RenderContext::Func_DrawFilledEllipse(const Root::Rect& bounds, const Root::Color& color) {
  Func_Draw3DEllipse(DrawCentre(bounds), Root::Vector2(bounds.m_Width, bounds.m_Height), Root::Vector4(0.f, 0.f, 0.f, 1.f),
                     kDrawEllipseSegments, color, color);
}

void RenderContext::Func_DrawRectangle(const Root::Rect& rect, const Root::Color& outline, const Root::Color& fill) {
  if (!DrawRendererIn(this)) return;
  Func_DrawFilledRectangle(rect, fill);
  Func_DrawUnfilledRectangle(rect, outline);
}

void RenderContext::Func_DrawUnfilledRectangle(const Root::Rect& rect, const Root::Color& color) {
  const float left = rect.m_X, top = rect.m_Y;
  const float right = left + rect.m_Width, bottom = top + rect.m_Height;
  const Points points = {Root::Vector2(left, top), Root::Vector2(right, top), Root::Vector2(right, bottom),
                         Root::Vector2(left, bottom), Root::Vector2(left, top)};
  Func_DrawPath(points, color, false);
}

void RenderContext::Func_DrawFilledRectangle(const Root::Rect& rect, const Root::Color& color) {
  Func_DrawImage({}, rect, color, Root::Rect(0.f, 0.f, 1.f, 1.f));
}

bool RenderContext::CanDrawNow() const { return gDrawingContext == this; }

double RenderContext::PixelLength(const Root::Vector3* points, int count, bool closed) {
  constexpr double kUnknown = std::numeric_limits<double>::infinity();
  const TAV::StrongPtr<Renderer> renderer = Renderer::Active();
  if (!renderer || count < 1) return kUnknown;
  const Root::Matrix4x4& mvp = renderer->Get_MatrixMVP();
  const Root::Rect& viewport = renderer->Get_Viewport();
  const double halfWidth = viewport.m_Width * 0.5, halfHeight = viewport.m_Height * 0.5;
  double length = 0.0, firstX = 0.0, firstY = 0.0, lastX = 0.0, lastY = 0.0;
  for (int i = 0; i < count; ++i) {
    const Root::Vector4 clip =
        mvp.Func_TransformVector(Root::Vector4(points[i].m_X, points[i].m_Y, points[i].m_Z, 1.f));
    // At or behind the eye the projection tells nothing of the length.
    if (!(clip.m_W > 0.f)) return kUnknown;
    const double x = clip.m_X / static_cast<double>(clip.m_W) * halfWidth;
    const double y = clip.m_Y / static_cast<double>(clip.m_W) * halfHeight;
    if (i == 0) {
      firstX = x;
      firstY = y;
    } else {
      length += std::hypot(x - lastX, y - lastY);
    }
    lastX = x;
    lastY = y;
  }
  if (closed) length += std::hypot(firstX - lastX, firstY - lastY);
  return std::isfinite(length) ? length : kUnknown;
}

void RenderContext::Func_Draw3DPath(const Points3D& points, const Root::Color& color, bool segments) {
  Renderer* const renderer = DrawRendererIn(this);
  if (!renderer) return;
  DrawPathOf(*renderer, points.size(), [&points](std::size_t i) { return points[static_cast<int>(i)]; }, color,
             segments);
}

void RenderContext::Func_Draw3DPolygon(const Points3D& points, const Root::Color& outline, const Root::Color& fill) {
  Renderer* const renderer = DrawRendererIn(this);
  if (!renderer || points.empty()) return;
  Points3D closed(points);
  closed.push_back(points.front());
  Func_Draw3DPath(closed, outline, false);
  if (!DrawVisible(fill)) return;
  DrawFlat(*renderer, DrawBuffers().fillPositions, DrawBuffers().fillColors, points.size(),
           [&points](std::size_t i) { return points[static_cast<int>(i)]; }, fill, Enum_Mode::E_TRIANGLE_FAN);
}

void RenderContext::Func_Draw3DEllipse(const Root::Vector3& position, const Root::Vector2& size,
                                       const Root::Vector4& rotation, int32_t segments, const Root::Color& outline,
                                       const Root::Color& fill) {
  Renderer* const renderer = DrawRendererIn(this);
  // One segment would divide by zero; fewer leave no point.
  if (!renderer || segments < 2) return;
  const DrawPlacement place(*renderer, position, rotation);
  // The outline runs inside its rectangle, so no longer than its perimeter.
  const float hx = size.m_X * 0.5f, hy = size.m_Y * 0.5f;
  const Root::Vector3 corners[4] = {place({-hx, -hy, 0.f}), place({hx, -hy, 0.f}), place({hx, hy, 0.f}),
                                    place({-hx, hy, 0.f})};
  segments = ShownPoints("Draw3DEllipse", segments, PixelLength(corners, 4, true));
  TAV::Array<Root::Vector3>& outlinePoints = DrawBuffers().ellipsePoints;
  outlinePoints.resize(segments);
  constexpr float kPi = 3.1415927f;
  // Counter-clockwise as the canvas shows it (its y runs down), so that the
  // fill faces the viewer: the pass culls back faces, and a fan wound the
  // other way left a filled ellipse with its outline only.
  for (int32_t i = 0; i < segments; ++i) {
    const float a = static_cast<float>(i) / static_cast<float>(segments - 1) * kPi * 2.f;
    outlinePoints[i] =
        Root::Vector3(static_cast<float>(std::cos(static_cast<double>(a))) * size.m_X * 0.5f,
                      -static_cast<float>(std::sin(static_cast<double>(a))) * size.m_Y * 0.5f, 0.f);
  }
  Points3D placed;
  placed.resize(segments);
  for (int32_t i = 0; i < segments; ++i) placed[i] = place(outlinePoints[i]);
  Func_Draw3DPolygon(placed, outline, fill);
}

void RenderContext::Func_Draw3DBox(const Root::Vector3& position, const Root::Vector3& size,
                                   const Root::Vector4& rotation, const Root::Color& outline,
                                   const Root::Color& fill) {
  Renderer* const renderer = DrawRendererIn(this);
  if (!renderer || (!DrawVisible(outline) && !DrawVisible(fill))) return;
  const DrawPlacement place(*renderer, position, rotation);
  const float hx = size.m_X * 0.5f, hy = size.m_Y * 0.5f, hz = size.m_Z * 0.5f;
  const Root::Vector3 c[8] = {place({-hx, -hy, -hz}), place({hx, -hy, -hz}), place({hx, hy, -hz}),
                              place({-hx, hy, -hz}),  place({-hx, -hy, hz}), place({hx, -hy, hz}),
                              place({hx, hy, hz}),    place({-hx, hy, hz})};
  // Four faces, none normal to y: their outlines cover all twelve edges.
  static constexpr int kFaces[4][4] = {{4, 0, 3, 7}, {0, 1, 2, 3}, {5, 4, 7, 6}, {1, 5, 6, 2}};
  for (const auto& face : kFaces) Func_Draw3DPolygon({c[face[0]], c[face[1]], c[face[2]], c[face[3]]}, outline, fill);
}

void RenderContext::Func_DrawText(const String& text, const Root::Rect& rect, const Root::Color& color,
                                  const Root::Color& background, const TAV::StrongPtr<Root::Font>& font) {
  Func_DrawTextEx(text, rect, Root::ColorHDR(color), Root::ColorHDR(background), font, 1.f, 1.f, {});
}

Root::Vector2 RenderContext::Func_GetTextDimensions(const String& text, const TAV::StrongPtr<Root::Font>& font,
                                                    int width) {
  return OpenGL::Func_GetTextDimensions(text, font, width, m_TextScaling, 1.f, 1.f);
}

namespace {

// A glyph the layout placed: its index in both font forms, paint area and pen.
struct TextPlaced {
  int32_t index;
  Root::Rect paintArea;
  float x, y;
};

// Whole units of `unit` (toward zero); the value itself for no unit.
float TextSnapped(float value, float unit) { return unit != 0.f ? std::trunc(value / unit) * unit : value; }

}  // namespace

void RenderContext::Func_DrawTextEx(const String& text, const Root::Rect& rect, const Root::ColorHDR& top,
                                    const Root::ColorHDR& bottom, const TAV::StrongPtr<Root::Font>& font,
                                    float lineSpacing, float characterSpacing, const TAV::StrongPtr<Shader>& shader) {
  if (text.empty()) return;
  Renderer* const renderer = DrawRendererIn(this);
  if (!renderer) return;
  const TAV::StrongPtr<Root::Font> used = TextFontOrDefault(font);
  if (!used) return;
  TextGlyphs glyphs(used, text);
  if (!glyphs.Atlas()) return;
  RFFreeTypeFont* freeType = glyphs.FreeType();
  if (!freeType || !freeType->m_GlyphImages) {
    TAV::Log(0, TAV::Level::Error, freeType ? "Unexpected null pointer of type: Root.ImageList"
                                            : "Unexpected null pointer of type: OpenGL.RFFreeTypeFont");
    return;
  }
  const auto atlas = TAV::DynamicCast<GUI::RFImageAtlas>(freeType->m_GlyphImages->Get_RFImageAtlas().lock());
  if (!atlas) {
    TAV::Log(0, TAV::Level::Error, "Unexpected null pointer of type: GUI.RFImageAtlas");
    return;
  }
  // Taken once: a rebuild during the layout (a character added) makes new
  // pages, whose glyphs the next draw shows.
  const TAV::Array<TAV::StrongPtr<Root::Image>> pages = atlas->m_Canvases;
  DrawScratchBuffers& buffers = DrawBuffers();
  const std::size_t capacity = text.size() * 6;
  buffers.textPositions.Reserve(capacity);
  buffers.textUV.Reserve(capacity);
  buffers.textColors.Reserve(capacity);

  const Root::Vector2 scaling = m_TextScaling;
  TextLayoutOptions options;
  options.width = rect.m_Width;
  options.tolerance = 0.5f;
  options.scaleX = scaling.m_X;
  options.lineHeight = Root::SystemInfo::Func_ScaleDpi(static_cast<float>(used->m_LineHeight)) * scaling.m_Y * lineSpacing;
  options.spacing = characterSpacing;
  const Root::Matrix4x4& world = renderer->Get_MatrixWorld();
  const float startX = TextSnapped(rect.m_X, scaling.m_X * world.m_M11);
  const float startY = TextSnapped(rect.m_Y, scaling.m_Y * world.m_M22);

  static std::vector<TextLayoutGlyph> pending;
  static std::vector<TextPlaced> placed;
  placed.clear();
  LayOutText(
      text, options, pending, [&glyphs](char32_t code, TextLayoutGlyph& glyph) { return glyphs.Find(code, glyph); },
      [](const TextLayoutGlyph& glyph, float x, float y) { placed.push_back({glyph.index, glyph.paintArea, x, y}); });

  // The atlas form as it is now: after a rebuild its glyphs name the new
  // pages, which are not among those taken.
  const RFFont* atlasFont = glyphs.Atlas();
  if (!atlasFont) return;
  const Root::Color topColor(top), bottomColor(bottom);
  Root::Vector3* positions = buffers.textPositions.data.data();
  Root::Vector2* uv = buffers.textUV.data.data();
  Root::Color* colors = buffers.textColors.data.data();
  for (const TAV::StrongPtr<Root::Image>& page : pages) {
    int32_t count = 0;
    for (const TextPlaced& glyph : placed) {
      if (glyph.index >= atlasFont->m_Glyphs.size()) continue;
      const FontGlyph& place = atlasFont->m_Glyphs[glyph.index];
      if (!place.m_Canvas || place.m_Canvas.Ptr() != page.Ptr()) continue;
      const float left = startX + glyph.x + glyph.paintArea.m_X * scaling.m_X;
      const float upper = startY + glyph.y + glyph.paintArea.m_Y * scaling.m_Y;
      const float right = left + glyph.paintArea.m_Width * scaling.m_X;
      const float lower = upper + glyph.paintArea.m_Height * scaling.m_Y;
      const Root::Rect& area = place.m_TextureArea;
      const float u0 = area.m_X, v0 = area.m_Y, u1 = area.m_X + area.m_Width, v1 = area.m_Y + area.m_Height;
      // Top-left, bottom-left, top-right; top-right, bottom-left, bottom-right.
      const Root::Vector3 corners[6] = {{left, upper, 0.f},  {left, lower, 0.f},  {right, upper, 0.f},
                                        {right, upper, 0.f}, {left, lower, 0.f}, {right, lower, 0.f}};
      const Root::Vector2 coordinates[6] = {{u0, v0}, {u0, v1}, {u1, v0}, {u1, v0}, {u0, v1}, {u1, v1}};
      const bool upperCorner[6] = {true, false, true, true, false, false};
      for (int i = 0; i < 6; ++i) {
        positions[count + i] = corners[i];
        uv[count + i] = coordinates[i];
        colors[count + i] = upperCorner[i] ? topColor : bottomColor;
      }
      count += 6;
    }
    if (count == 0) continue;
    DrawSubmit(*renderer, DrawState{shader ? shader : renderer->m_ShaderColor, true, page, Enum_Mode::E_TRIANGLES},
               DrawArraysOf{positions, uv, colors, nullptr,
                            HeldBy(buffers.textPositions, buffers.textUV, buffers.textColors)},
               count);
  }
}

}  // namespace OpenGL
