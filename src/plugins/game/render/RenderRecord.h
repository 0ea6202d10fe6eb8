#pragma once
// Game::RenderRecord: one entry of a scene's draw order. Every object that
// draws appends one (or one per part it draws) to its scene's render records
// while the scene is prepared for drawing; the record carries the order index
// and the sorting of the object's render group, by which the scene orders
// its drawing. Records point at their objects without owning them: they hold
// only between the start of a draw and its end.
#include <cstdint>

namespace Game {

class Object;
class Scene;

struct RenderRecord {
  Object* mObject = nullptr;
  // The near and far ends of the object's depth range (equal for an object
  // drawn at one depth), set by the kind that makes the record.
  float mDepthStart = 0.f;
  float mDepthEnd = 0.f;
  // The number of records the scene held when this one was made.
  int32_t mIndex = 0;
  // The part of the object drawn (-1: the whole object), handed to the
  // renderer while the record draws.
  int32_t mSubObjectIndex = -1;
  int32_t mOrderIndex = 0;
  // A Game.RenderGroupSorting value.
  int32_t mSorting = 0;

  bool operator==(const RenderRecord& other) const = default;

  // The object's record for the scene being prepared: its arrival Index, and
  // the OrderIndex and Sorting of the configured render group the object
  // names (order 0 and no sorting for a name no group has). The caller may
  // change it (lights draw last) before appending it. Defined beside the
  // configuration's groups (config/Config.cpp).
  static RenderRecord Make(Object& object, const Scene& scene);
  // Appends the object's record drawn at one depth, that of its
  // RawPositionWorld under the active renderer's projection (no record
  // without an OpenGL renderer). Defined with the drawing hooks
  // (render/draw/DrawHooks.cpp).
  static void AppendAtPosition(Object& object, Scene& scene);
};

}  // namespace Game
