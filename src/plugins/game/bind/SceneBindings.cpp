// The binding source of Game.SceneResource, Game.Location, Game.Scene and
// Game.View.
#include "plugins/game/bind/GameEntries.h"
#include "plugins/game/scene/Location.h"
#include "plugins/game/scene/View.h"
#include "plugins/game/state/GameCanvas.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/surface/Surface.h"

namespace Game {

// Scene and View list RenderGroup, the physics properties and the virtual members again under
// their own nodes. The physics rows build their node from the class name ("Game." #K), so the
// string passed beside it has to spell the same name.
std::span<const TAV::BindingEntry> SceneBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      GAME_RESOURCE_ENTRIES(SceneResource, "Game.SceneResource", GAME_SCENE_RESOURCE_MEMBERS)
      GAME_CLASS_ENTRIES(Location, "Game.Location", GAME_LOCATION_MEMBERS)
      GAME_CLASS_ENTRIES(Scene, "Game.Scene", GAME_SCENE_MEMBERS)
      GAME_OBJECT_LISTED_AGAIN_ENTRIES(Scene, "Game.Scene")
      GAME_CLASS_ENTRIES(View, "Game.View", GAME_VIEW_MEMBERS)
      GAME_OBJECT_LISTED_AGAIN_ENTRIES(View, "Game.View")
      // clang-format on
  });
  // The entries are made once, on the first call.
  return kEntries;
}

}  // namespace Game
