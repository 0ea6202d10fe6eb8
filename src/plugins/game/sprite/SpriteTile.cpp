#include "plugins/game/sprite/SpriteTile.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/sprite/Sprite.h"

namespace Game {

TAV_DEFINE_MEMBERS(SpriteTile, GAME_SPRITE_TILE_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(SpriteTile, TAV::Abstract, GAME_SPRITE_TILE_MEMBERS)

void SpriteTile::CopyConstructor(const SpriteTile& source) {
  m_Poses = TAV::CloneArray(source.m_Poses);
  const TAV::StrongPtr<SpriteTile> self = GetThis();
  for (const TAV::StrongPtr<SpritePose>& pose : m_Poses)
    if (pose) pose->m_Parent = self;
  TAV::Abstract::CopyConstructor(source);
}

TAV::StrongPtr<SpritePose> SpriteTile::Get_PrimaryPose() const {
  // The configuration of the current project.
  const TAV::StrongPtr<Config> config = ConfigOf(nullptr);
  if (config && !config->m_SpritePoses.empty()) {
    const String& wanted = config->m_SpritePoses[0];
    for (const TAV::StrongPtr<SpritePose>& pose : m_Poses)
      if (pose && pose->m_Name == wanted) return pose;
  }
  return m_Poses.empty() ? TAV::StrongPtr<SpritePose>() : m_Poses[0];
}

bool SpriteTile::Get_Empty() const {
  for (const TAV::StrongPtr<SpritePose>& pose : m_Poses) {
    if (!pose) continue;
    for (const TAV::StrongPtr<SpriteSequence>& sequence : pose->m_Sequences)
      if (sequence && !sequence->m_Tracks.empty()) return false;
  }
  return true;
}

int32_t SpriteTile::Get_Index() const {
  const TAV::StrongPtr<SpriteData> data = m_Parent.lock();
  if (!data) return -1;
  for (int32_t i = 0; i < data->m_Tiles.size(); ++i)
    if (data->m_Tiles[i].Ptr() == this) return i;
  return -1;
}

}  // namespace Game
