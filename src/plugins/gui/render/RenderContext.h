#pragma once
// GUI.RenderContext: what a script draws with while a custom-drawn widget
// paints (the canvas's Draw event, an owner-drawn list item). Its 32 virtual
// operations, from the transform properties to Draw3DBox, are the drawing
// interface of the kit, which the OpenGL render context overrides; this class
// draws them through the toolkit painter: 2D primitives, images and text, 3D
// paths and polygons projected by dropping Z, and a logged refusal for what
// only a GPU does. DrawPoint, DrawLine, Draw3DLine and Draw3DBezier are
// written once over the virtual operations, for both back-ends.
//
// A context is idle until its owner binds the painter of its paint cycle
// (DrawingScope) for the duration of the Draw event it raises; an idle
// context draws nothing and says so. Positions and sizes are in API units:
// each coordinate handed to the painter goes through the one conversion to
// pixels (ToPixels). Only the rectangles and images honour alpha.
#include <cstdint>
#include <optional>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/image/Image.h"
#include "model/value/Color.h"
#include "model/value/Rect.h"
#include "model/value/Vector.h"
#include "plugins/gui/render/RenderPainter.h"

class gui_painter;

namespace GUI {

class Control;

// Nothing is stored; every member is compared. The painter link is never
// copied (a copy starts idle).
// clang-format off
#define GUI_RENDER_CONTEXT_MEMBERS(X, C)                                                                 \
  X(C, FIELD, Parent, TAV::WeakPtr<Control>, , state, field)                                             \
  X(C, FIELD, Painter, PainterLink, , state, none)                                                       \
  X(C, FIELD, Translation, Root::Vector3, , state, accessors)                                            \
  X(C, FIELD, Scaling, Root::Vector3, (1.f, 1.f, 1.f), state, accessors)                                 \
  X(C, FIELD, Rotation, Root::Vector4, (0.f, 0.f, 0.f, 1.f), state, accessors)                           \
  X(C, FIELD, TextScaling, Root::Vector2, (1.f, 1.f), state, accessors)                                  \
  X(C, BIND, Image, TAV::Getter<&RenderContext::Get_Image>)                                              \
  X(C, BIND, Create, TAV::Function<&RenderContext::Func_Create>)                                         \
  X(C, BIND, Destroy, TAV::Function<&RenderContext::Func_Destroy>)                                       \
  X(C, BIND, Clear, (TAV::Function<&RenderContext::Func_Clear, TAV::Literal{"{255, 255, 255, 255}"}>))  \
  X(C, BIND, DrawPoint, TAV::Function<&RenderContext::Func_DrawPoint>)                                   \
  X(C, BIND, DrawImage, (TAV::Function<&RenderContext::Func_DrawImage, TAV::Literal{"{255, 255, 255, 255}"}, \
                                       TAV::Literal{"{0, 0, 1, 1}"}>))                                   \
  X(C, BIND, DrawLine, TAV::Function<&RenderContext::Func_DrawLine>)                                     \
  X(C, BIND, DrawPath, (TAV::Function<&RenderContext::Func_DrawPath, false>))                            \
  X(C, BIND, DrawPolygon, TAV::Function<&RenderContext::Func_DrawPolygon>)                               \
  X(C, BIND, DrawUnfilledPolygon, TAV::Function<&RenderContext::Func_DrawUnfilledPolygon>)               \
  X(C, BIND, DrawFilledPolygon, TAV::Function<&RenderContext::Func_DrawFilledPolygon>)                   \
  X(C, BIND, DrawEllipse, TAV::Function<&RenderContext::Func_DrawEllipse>)                               \
  X(C, BIND, DrawUnfilledEllipse, TAV::Function<&RenderContext::Func_DrawUnfilledEllipse>)               \
  X(C, BIND, DrawFilledEllipse, TAV::Function<&RenderContext::Func_DrawFilledEllipse>)                   \
  X(C, BIND, DrawRectangle, TAV::Function<&RenderContext::Func_DrawRectangle>)                           \
  X(C, BIND, DrawUnfilledRectangle, TAV::Function<&RenderContext::Func_DrawUnfilledRectangle>)           \
  X(C, BIND, DrawFilledRectangle, TAV::Function<&RenderContext::Func_DrawFilledRectangle>)               \
  X(C, BIND, DrawBezier, TAV::Function<&RenderContext::Func_DrawBezier>)                                 \
  X(C, BIND, DrawText, (TAV::Function<&RenderContext::Func_DrawText, TAV::Literal{"{0, 0, 0, 0}"}, nullptr>)) \
  X(C, BIND, GetTextDimensions, (TAV::Function<&RenderContext::Func_GetTextDimensions, nullptr, 0>))      \
  X(C, BIND, DrawModel, (TAV::Function<&RenderContext::Func_DrawModel, TAV::Literal{"{1, 1, 1, 1}"},     \
                                       TAV::Literal{"{0, 0, 0, 1}"}>))                                   \
  X(C, BIND, Blit, TAV::Function<&RenderContext::Func_Blit>)                                             \
  X(C, BIND, Draw3DPath, (TAV::Function<&RenderContext::Func_Draw3DPath, false>))                        \
  X(C, BIND, Draw3DPolygon, TAV::Function<&RenderContext::Func_Draw3DPolygon>)                           \
  X(C, BIND, Draw3DLine, TAV::Function<&RenderContext::Func_Draw3DLine>)                                 \
  X(C, BIND, Draw3DBezier, TAV::Function<&RenderContext::Func_Draw3DBezier>)                             \
  X(C, BIND, Draw3DEllipse, TAV::Function<&RenderContext::Func_Draw3DEllipse>)                           \
  X(C, BIND, Draw3DBox, TAV::Function<&RenderContext::Func_Draw3DBox>)                                   \
  X(C, BIND, _New, TAV::Constructor<&RenderContext::Func__New>)                                          \
  X(C, BIND, _Clone, TAV::Clone<RenderContext>)                                                          \
  X(C, BIND, _New2, TAV::Constructor<&RenderContext::Func__New2>)
// clang-format on

class RenderContext : public TAV::ApiObject<RenderContext> {
 public:
  using Points = TAV::Array<Root::Vector2>;
  using Points3D = TAV::Array<Root::Vector3>;

  RenderContext() = default;
  RenderContext(const RenderContext&) = default;
  RenderContext& operator=(const RenderContext&) = default;

  TAV_DECLARE_MEMBERS(GUI_RENDER_CONTEXT_MEMBERS)
  TAV_OBJECT_SCHEME(RenderContext, TAV::Abstract, GUI_RENDER_CONTEXT_MEMBERS)
  // Member-wise; the target keeps its own painter (or none).
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  using TAV::Abstract::Constructor;
  // The control the context belongs to.
  void Constructor(const TAV::StrongPtr<Control>& parent) { m_Parent = parent; }
  // "_New2": a context of the control (Constructor with it, then PostInit).
  static TAV::StrongPtr<RenderContext> Func__New2(const TAV::StrongPtr<Control>& parent);

  // The painter of the owner's paint cycle, or none (idle). Owners bind it
  // through DrawingScope.
  RenderPainter* GetPainter() const { return m_Painter.get(); }
  void SetPainter(RenderPainter* painter) { m_Painter.reset(painter); }

  const TAV::WeakPtr<Control>& Get_Parent() const { return m_Parent; }
  void Set_Parent(const TAV::WeakPtr<Control>& parent) { m_Parent = parent; }

  // The drawing interface, in the order every back-end keeps. The transform
  // getters return the member itself, so a script writing a field of the
  // value it read changes the context (the binding lends it).
  virtual const Root::Vector3& Get_Translation();
  virtual void Set_Translation(const Root::Vector3& translation);
  virtual const Root::Vector3& Get_Scaling();
  virtual void Set_Scaling(const Root::Vector3& scaling);
  virtual const Root::Vector4& Get_Rotation();
  virtual void Set_Rotation(const Root::Vector4& rotation);
  virtual const Root::Vector2& Get_TextScaling();
  virtual void Set_TextScaling(const Root::Vector2& scaling);
  // Not available here: logged at Error, none.
  virtual TAV::StrongPtr<Root::Image> Get_Image();
  virtual void Func_Create();
  virtual void Func_Destroy();
  // The owner's whole area in the colour (alpha ignored).
  virtual void Func_Clear(const Root::Color& color);
  // The source (fractions of the image) tinted onto the destination; an
  // SVG image is rasterised at the destination's size.
  virtual void Func_DrawImage(const TAV::StrongPtr<Root::Image>& image, const Root::Rect& destination,
                              const Root::Color& tint, const Root::Rect& source);
  // A polyline, or with `segments` the lines of the pairs (0, 1), (2, 3) ...
  virtual void Func_DrawPath(const Points& points, const Root::Color& color, bool segments);
  virtual void Func_DrawPolygon(const Points& points, const Root::Color& outline, const Root::Color& fill);
  virtual void Func_DrawUnfilledPolygon(const Points& points, const Root::Color& color);
  virtual void Func_DrawFilledPolygon(const Points& points, const Root::Color& color);
  virtual void Func_DrawEllipse(const Root::Rect& bounds, const Root::Color& outline, const Root::Color& fill);
  virtual void Func_DrawUnfilledEllipse(const Root::Rect& bounds, const Root::Color& color);
  virtual void Func_DrawFilledEllipse(const Root::Rect& bounds, const Root::Color& color);
  // Opaque colours: one rectangle; otherwise the inside blended and the
  // outline as four bands that never overlap.
  virtual void Func_DrawRectangle(const Root::Rect& rect, const Root::Color& outline, const Root::Color& fill);
  virtual void Func_DrawUnfilledRectangle(const Root::Rect& rect, const Root::Color& color);
  virtual void Func_DrawFilledRectangle(const Root::Rect& rect, const Root::Color& color);
  // 15 to 100 points along the curve, more for a longer control polygon and
  // a larger Scaling.
  virtual void Func_DrawBezier(const Root::Vector2& p0, const Root::Vector2& p1, const Root::Vector2& p2,
                               const Root::Vector2& p3, const Root::Color& color);
  // One line from the rectangle's top left, cut with an ellipsis; the font
  // stays selected for the rest of the paint cycle.
  virtual void Func_DrawText(const String& text, const Root::Rect& rect, const Root::Color& color,
                             const Root::Color& background, const TAV::StrongPtr<Root::Font>& font);
  // In API units; `width` (pixels) above 0 breaks the text into lines.
  virtual Root::Vector2 Func_GetTextDimensions(const String& text, const TAV::StrongPtr<Root::Font>& font,
                                               int width);
  // Not available here: logged at Error.
  virtual void Func_DrawModel(const TAV::StrongPtr<Root::Model>& model, int animation, double time, int loopMode,
                              const Root::ColorHDR& tint, const Root::ColorHDR& specularTint);
  // A rectangle of the surface copied onto another one of it.
  virtual void Func_Blit(const Root::Rect& destination, const Root::Rect& source);
  virtual void Func_Draw3DPath(const Points3D& points, const Root::Color& color, bool segments);
  virtual void Func_Draw3DPolygon(const Points3D& points, const Root::Color& outline, const Root::Color& fill);
  // Not supported here: logged at Warning.
  virtual void Func_Draw3DEllipse(const Root::Vector3& position, const Root::Vector2& size,
                                  const Root::Vector4& rotation, int segments, const Root::Color& outline,
                                  const Root::Color& fill);
  // Not supported here: logged at Warning.
  virtual void Func_Draw3DBox(const Root::Vector3& position, const Root::Vector3& size,
                              const Root::Vector4& rotation, const Root::Color& outline, const Root::Color& fill);

  // Written once over the virtual operations.
  void Func_DrawPoint(const Root::Vector2& position, const Root::Color& color);
  void Func_DrawLine(const Root::Vector2& from, const Root::Vector2& to, const Root::Color& color);
  void Func_Draw3DLine(const Root::Vector3& from, const Root::Vector3& to, const Root::Color& color);
  // `count` points along the curve; below 2 nothing is drawn. More than
  // the curve can show (ShownPoints) are cut, with a Warning.
  void Func_Draw3DBezier(const Root::Vector3& p0, const Root::Vector3& p1, const Root::Vector3& p2,
                         const Root::Vector3& p3, int count, const Root::Color& color);

  // The point count DrawBezier takes for a control polygon of `length` at
  // `scaling` (the larger of Scaling's X and Y): 15 to 100, 15 for NaN.
  static int BezierPointCount(float scaling, float length);

 protected:
  // The painter, or none after logging that drawing is only possible during
  // a Draw event.
  RenderPainter* DrawingPainter() const;
  // Whether a draw would reach a target now (a painter is bound here; the
  // OpenGL context answers for its own Draw event): Draw3DBezier fills its
  // point buffer only then, so an idle context given a huge count fills
  // nothing.
  virtual bool CanDrawNow() const { return GetPainter() != nullptr; }
  // The length in the target's pixels of the polyline through `count`
  // points (closed: back to the first) as this context draws it; infinity
  // when it cannot be told. Here: x and y at the display's DPI.
  virtual double PixelLength(const Root::Vector3* points, int count, bool closed);
  // The points a line `length` pixels long can show: one more than its
  // pixels, never below kPointsTakenAsGiven nor above kPointsShownAtMost.
  // `wanted` beyond that is cut to it with a Warning naming `operation`.
  static int ShownPoints(const char* operation, int wanted, double length);
  // Counts up to this are drawn as asked (above DrawBezier's 100 points and
  // the 180 of an ellipse's outline).
  static constexpr int kPointsTakenAsGiven = 256;
  // More than any line crossing a display shows: a cubic curve, even seen
  // in perspective, runs across a W x H area at most 5 (W + H) pixels, and
  // 5 (7680 + 4320) is below this.
  static constexpr int kPointsShownAtMost = 65536;
};

// Binds a painter to a render context for one Draw event: the context draws
// through it from here until the scope ends, then is idle again. The
// context is held until then.
class DrawingScope {
 public:
  DrawingScope(const TAV::StrongPtr<RenderContext>& context, RenderPainter& painter);
  // Through the toolkit painter of the paint cycle.
  DrawingScope(const TAV::StrongPtr<RenderContext>& context, gui_painter& painter);
  ~DrawingScope();
  DrawingScope(const DrawingScope&) = delete;
  DrawingScope& operator=(const DrawingScope&) = delete;

 private:
  TAV::StrongPtr<RenderContext> mContext;
  std::optional<ToolkitPainter> mToolkit;
};

}  // namespace GUI
