// The binding source of Game.Camera.
#include "plugins/game/bind/GameEntries.h"
#include "plugins/game/camera/Camera.h"

namespace Game {

std::span<const TAV::BindingEntry> CameraBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      GAME_CLASS_ENTRIES(Camera, "Game.Camera", GAME_CAMERA_MEMBERS)
      GAME_OBJECT_LISTED_AGAIN_ENTRIES(Camera, "Game.Camera")
      // clang-format on
  });
  return kEntries;
}

}  // namespace Game
