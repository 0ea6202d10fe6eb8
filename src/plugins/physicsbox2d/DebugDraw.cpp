// The world drawn for debugging into a render context: outlines of
// polygons as segments, circles as ellipses.
#include "base/Log.h"
#include "plugins/gui/render/RenderContext.h"
#include "plugins/physicsbox2d/Physics.h"

namespace PhysicsBox2D {

namespace {

// One world metre in canvas units.
constexpr float kCanvasUnitsPerMetre = 100.f;

// Box2D's calls for one drawing, in the context's terms. A world point is
// the canvas point of its two plane components × 100 in both planes (for
// "XZ" world y is the scene's Z), so the drawing is the plane seen from
// above its height axis. Box2D's colour per body state is kept.
class DebugDrawer final : public b2Draw {
 public:
  explicit DebugDrawer(GUI::RenderContext& context) : mContext(context) {}

  void DrawPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) override {
    for (int32 i = 0; i < count; ++i) DrawSegment(vertices[i], vertices[(i + 1) % count], color);
  }
  void DrawSolidPolygon(const b2Vec2* vertices, int32 count, const b2Color& color) override {
    DrawPolygon(vertices, count, color);
  }
  void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override {
    const Root::Vector2 corner = Canvas(center - b2Vec2(radius, radius));
    const Root::Vector2 size = Canvas(b2Vec2(2.f * radius, 2.f * radius));
    mContext.Func_DrawUnfilledEllipse(Root::Rect(corner, size), ColorOf(color));
  }
  void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override {
    (void)axis;
    DrawCircle(center, radius, color);
  }
  void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override {
    mContext.Func_DrawLine(Canvas(p1), Canvas(p2), ColorOf(color));
  }
  void DrawTransform(const b2Transform& transform) override { (void)transform; }
  void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override { DrawCircle(p, size * 0.5f, color); }

 private:
  static Root::Vector2 Canvas(const b2Vec2& p) {
    return Root::Vector2(p.x * kCanvasUnitsPerMetre, p.y * kCanvasUnitsPerMetre);
  }
  // Each channel of 0 .. 1 to a byte, truncated.
  static Root::Color ColorOf(const b2Color& color) {
    return Root::Color(static_cast<uint8_t>(color.r * 255.f), static_cast<uint8_t>(color.g * 255.f),
                       static_cast<uint8_t>(color.b * 255.f), static_cast<uint8_t>(color.a * 255.f));
  }

  GUI::RenderContext& mContext;
};

}  // namespace

// The shapes alone: no joints, boxes, pairs or centres of mass. The drawer
// is attached for this call only.
void Physics::Func_DrawDebug(const TAV::StrongPtr<GUI::RenderContext>& context) {
  // A script may hand no context: said at Error, nothing drawn.
  if (!context) {
    TAV::Log(0, TAV::Level::Error, "Unexpected null pointer of type: GUI.RenderContext");
    return;
  }
  b2World* world = World();
  if (!world) return;
  DebugDrawer drawer(*context);
  drawer.SetFlags(b2Draw::e_shapeBit);
  world->SetDebugDraw(&drawer);
  world->DebugDraw();
  world->SetDebugDraw(nullptr);
}

}  // namespace PhysicsBox2D
