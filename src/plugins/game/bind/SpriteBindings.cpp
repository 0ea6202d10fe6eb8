// The binding source of the sprite classes.
#include "plugins/game/bind/GameEntries.h"
#include "plugins/game/sprite/Sprite.h"
#include "plugins/gui/render/RenderContext.h"

namespace Game {

// Sprite alone goes through the resource macro, which adds the resource member set and the virtual
// operations of object resources under its node but leaves out the lent-array accessors. The other
// classes get their member entries and those accessors, and nothing of a resource.
std::span<const TAV::BindingEntry> SpriteBindingEntries() {
  // The rows stand without commas because the macros bring their own; a new class needs a row here
  // with its type, its node name and its member list.
  static const auto kEntries = TAV::KeptEntries({
      // clang-format off
      GAME_CLASS_ENTRIES(SpriteSequenceKey, "Game.SpriteSequenceKey", GAME_SPRITE_SEQUENCE_KEY_MEMBERS)
      GAME_CLASS_ENTRIES(SpriteSequenceKeyPosition, "Game.SpriteSequenceKeyPosition", GAME_SPRITE_KEY_POSITION_MEMBERS)
      GAME_CLASS_ENTRIES(SpriteSequenceKeyScale, "Game.SpriteSequenceKeyScale", GAME_SPRITE_KEY_SCALE_MEMBERS)
      GAME_CLASS_ENTRIES(SpriteSequenceKeyOrientation, "Game.SpriteSequenceKeyOrientation",
                         GAME_SPRITE_KEY_ORIENTATION_MEMBERS)
      GAME_CLASS_ENTRIES(SpriteSequenceKeyColor, "Game.SpriteSequenceKeyColor", GAME_SPRITE_KEY_COLOR_MEMBERS)
      GAME_CLASS_ENTRIES(SpriteSequenceTrack, "Game.SpriteSequenceTrack", GAME_SPRITE_SEQUENCE_TRACK_MEMBERS)
      GAME_CLASS_ENTRIES(SpriteSequenceResult, "Game.SpriteSequenceResult", GAME_SPRITE_SEQUENCE_RESULT_MEMBERS)
      GAME_CLASS_ENTRIES(SpriteSequence, "Game.SpriteSequence", GAME_SPRITE_SEQUENCE_MEMBERS)
      GAME_CLASS_ENTRIES(SpritePose, "Game.SpritePose", GAME_SPRITE_POSE_MEMBERS)
      GAME_CLASS_ENTRIES(SpriteTile, "Game.SpriteTile", GAME_SPRITE_TILE_MEMBERS)
      GAME_CLASS_ENTRIES(SpriteAnimationFrame, "Game.SpriteAnimationFrame", GAME_SPRITE_ANIMATION_FRAME_MEMBERS)
      GAME_CLASS_ENTRIES(SpriteAnimation, "Game.SpriteAnimation", GAME_SPRITE_ANIMATION_MEMBERS)
      GAME_CLASS_ENTRIES(SpriteAsset, "Game.SpriteAsset", GAME_SPRITE_ASSET_MEMBERS)
      GAME_CLASS_ENTRIES(SpriteData, "Game.SpriteData", GAME_SPRITE_DATA_MEMBERS)
      GAME_RESOURCE_ENTRIES(Sprite, "Game.Sprite", GAME_SPRITE_MEMBERS)
      // clang-format on
  });
  // The list is static, so the span covers the same entries on every call.
  return kEntries;
}

}  // namespace Game
