// The OpenGL render context's drawing: every primitive becomes geometry
// drawn with one of the renderer's built-in shaders from the client-side
// arrays of the process-wide scratch buffers.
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


// The common draw sequence: the program for the base shader and key (none
// answered: the set-up of the previous draw with this key holds), the
// attribute pointers, the hit colour in the HitTest phase, the image's
// uniforms and texture when `image` is set, and the draw call.
void DrawIssue(Renderer& renderer, const TAV::StrongPtr<Shader>& base, const void* key, const DrawArraysOf& arrays,
               bool textured, const TAV::StrongPtr<Root::Image>& image, Enum_Mode mode, int32_t count) {
  const TAV::StrongPtr<RFShader> program = renderer.Func_ChangeShader(base, key);
  if (program) {
    Func_VertexAttribPointer(program->m_AttributePosition, 3, Enum_Type::E_FLOAT, false, 0, arrays.positions,
                             arrays.held);
    DrawPointAttribute(program->m_AttributeUV0, 2, Enum_Type::E_FLOAT, false, arrays.uv, arrays.held);
    DrawPointAttribute(program->m_AttributeColor, 4, Enum_Type::E_UNSIGNED_BYTE, true, arrays.colors, arrays.held);
    DrawPointAttribute(program->m_AttributeSpecular, 4, Enum_Type::E_UNSIGNED_BYTE, true, arrays.specular,
                       arrays.held);
    if (renderer.m_CurrentPhase == Phase::E_HitTest) {
      const Root::Color hit = renderer.Get_CurrentHitTestColor();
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
  if (textured) renderer.Func_ChangeTexture(0, -1, image);
  Func_DrawArrays(mode, 0, count);
}

// The key of a family's draw: its position buffer, none when a buffer grew
// during this call or in the HitTest phase (the hit colour changes per
// object).
const void* DrawKey(const Renderer& renderer, const void* positions, bool grown) {
  if (grown || renderer.m_CurrentPhase == Phase::E_HitTest) return nullptr;
  return positions;
}

// The world matrix replaced by saved × R × T while it lives.
class DrawWorldScope {
 public:
  DrawWorldScope(Renderer& renderer, const Root::Vector3& position, const Root::Vector4& rotation)
      : mRenderer(renderer), mSaved(renderer.Get_MatrixWorld()) {
    mRenderer.Set_MatrixWorld(Root::Matrix4x4::Func_Multiply(
        Root::Matrix4x4::Func_Multiply(mSaved, Root::Matrix4x4::Func_CreateRotationQuaternion(rotation)),
        Root::Matrix4x4::Func_CreateTranslation(position)));
  }
  ~DrawWorldScope() { mRenderer.Set_MatrixWorld(mSaved); }
  DrawWorldScope(const DrawWorldScope&) = delete;
  DrawWorldScope& operator=(const DrawWorldScope&) = delete;

 private:
  Renderer& mRenderer;
  Root::Matrix4x4 mSaved;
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
  bool grown = positions.Reserve(count);
  grown |= colors.Reserve(count);
  Root::Vector3* data = positions.data.data();
  for (std::size_t i = 0; i < count; ++i) data[i] = at(i);
  std::fill_n(colors.data.begin(), count, color);
  DrawIssue(renderer, renderer.m_ShaderLine, DrawKey(renderer, data, grown),
            DrawArraysOf{data, nullptr, colors.data.data(), nullptr, HeldBy(positions, colors)}, false, {}, mode,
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

TAV::StrongPtr<Renderer> DrawRendererFor(const GUI::RenderContext* context) {
  if (gDrawingContext == nullptr || gDrawingContext != context) {
    TAV::Log(0, TAV::Level::Warning, "Cannot perform render context functions outside of Draw event.");
    return {};
  }
  TAV::StrongPtr<Renderer> renderer = Renderer::RequireActive();
  if (renderer && renderer->m_CurrentProcessRenderObjects) {
    TAV::Log(0, TAV::Level::Error, "Failed assertion: !renderer->Get_CurrentProcessRenderObjects()");
    return {};
  }
  return renderer;
}

void DrawSetVec4(int32_t location, float x, float y, float z, float w) {
  if (location < 0) return;
  const float values[4] = {x, y, z, w};
  Func_Uniform4fv(location, 1, values);
}

DrawEventScope::DrawEventScope(const GUI::RenderContext* context) : mPrevious(gDrawingContext) {
  gDrawingContext = context;
}
DrawEventScope::~DrawEventScope() { gDrawingContext = mPrevious; }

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
  const TAV::StrongPtr<Renderer> renderer = DrawRendererFor(this);
  if (!renderer) return {};
  const auto width = static_cast<int32_t>(renderer->m_CurrentCanvasSize.m_X);
  const auto height = static_cast<int32_t>(renderer->m_CurrentCanvasSize.m_Y);
  TAV::StrongPtr<Root::Image> image = GUI::Func_CreateImage(width, height, Root::Color(255, 255, 255, 255), true);
  const TAV::StrongPtr<GUI::RFImage> format = GUI::RFImage::Of(image);
  gui_image* raster = format ? format->GetImage() : nullptr;
  if (!raster || width < 1 || height < 1) return image;
  raster->convert(4);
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
  const TAV::StrongPtr<Renderer> renderer = DrawRendererFor(this);
  if (!renderer) return;
  DrawScratchBuffers& buffers = DrawBuffers();
  bool grown = buffers.imagePositions.Reserve(4);
  grown |= buffers.imageUV.Reserve(4);
  grown |= buffers.imageColors.Reserve(4);
  if (buffers.imageSpecular.Reserve(4)) {
    grown = true;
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
  // The hit colour changes per object: no key in the HitTest phase.
  DrawIssue(*renderer, renderer->m_ShaderLit, DrawKey(*renderer, positions, grown), arrays, true, bound,
            Enum_Mode::E_TRIANGLE_STRIP, 4);
}

void RenderContext::Func_DrawPath(const Points& points, const Root::Color& color, bool segments) {
  // The 2D points at z = 0, written straight into the path buffer.
  const TAV::StrongPtr<Renderer> renderer = DrawRendererFor(this);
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
  if (!DrawRendererFor(this)) return;
  Func_DrawFilledPolygon(points, fill);
  Func_DrawUnfilledPolygon(points, outline);
}

void RenderContext::Func_DrawUnfilledPolygon(const Points&, const Root::Color&) {
  if (!DrawRendererFor(this)) return;
  TAV::Log(0, TAV::Level::Error, "Not implemented!");
}

void RenderContext::Func_DrawFilledPolygon(const Points&, const Root::Color&) {
  if (!DrawRendererFor(this)) return;
  TAV::Log(0, TAV::Level::Error, "Not implemented!");
}

void RenderContext::Func_DrawEllipse(const Root::Rect& bounds, const Root::Color& outline, const Root::Color& fill) {
  if (!DrawRendererFor(this)) return;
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
  if (!DrawRendererFor(this)) return;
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
  const TAV::StrongPtr<Renderer> renderer = DrawRendererFor(this);
  if (!renderer) return;
  DrawPathOf(*renderer, points.size(), [&points](std::size_t i) { return points[static_cast<int>(i)]; }, color,
             segments);
}

void RenderContext::Func_Draw3DPolygon(const Points3D& points, const Root::Color& outline, const Root::Color& fill) {
  const TAV::StrongPtr<Renderer> renderer = DrawRendererFor(this);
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
  const TAV::StrongPtr<Renderer> renderer = DrawRendererFor(this);
  // One segment would divide by zero; fewer leave no point.
  if (!renderer || segments < 2) return;
  const DrawWorldScope world(*renderer, position, rotation);
  // The outline runs inside its rectangle, so no longer than its perimeter.
  const float hx = size.m_X * 0.5f, hy = size.m_Y * 0.5f;
  const Root::Vector3 corners[4] = {{-hx, -hy, 0.f}, {hx, -hy, 0.f}, {hx, hy, 0.f}, {-hx, hy, 0.f}};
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
  Func_Draw3DPolygon(outlinePoints, outline, fill);
}

void RenderContext::Func_Draw3DBox(const Root::Vector3& position, const Root::Vector3& size,
                                   const Root::Vector4& rotation, const Root::Color& outline,
                                   const Root::Color& fill) {
  const TAV::StrongPtr<Renderer> renderer = DrawRendererFor(this);
  if (!renderer || (!DrawVisible(outline) && !DrawVisible(fill))) return;
  const DrawWorldScope world(*renderer, position, rotation);
  const float hx = size.m_X * 0.5f, hy = size.m_Y * 0.5f, hz = size.m_Z * 0.5f;
  const Root::Vector3 c[8] = {{-hx, -hy, -hz}, {hx, -hy, -hz}, {hx, hy, -hz}, {-hx, hy, -hz},
                              {-hx, -hy, hz},  {hx, -hy, hz},  {hx, hy, hz},  {-hx, hy, hz}};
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
  const TAV::StrongPtr<Renderer> renderer = DrawRendererFor(this);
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
  bool grown = buffers.textPositions.Reserve(capacity);
  grown |= buffers.textUV.Reserve(capacity);
  grown |= buffers.textColors.Reserve(capacity);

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
    DrawIssue(*renderer, shader ? shader : renderer->m_ShaderColor, DrawKey(*renderer, positions, grown),
              DrawArraysOf{positions, uv, colors, nullptr,
                           HeldBy(buffers.textPositions, buffers.textUV, buffers.textColors)},
              true, page, Enum_Mode::E_TRIANGLES, count);
  }
}

}  // namespace OpenGL
