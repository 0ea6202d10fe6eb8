// The binding source of Game.Label.
#include "plugins/game/bind/GameEntries.h"
#include "plugins/game/label/Label.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/opengl/renderer/RenderContext.h"

namespace Game {

std::span<const TAV::BindingEntry> LabelBindingEntries() {
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      GAME_CLASS_ENTRIES(Label, "Game.Label", GAME_LABEL_MEMBERS)
      // clang-format on
  });
  return kEntries;
}

}  // namespace Game
