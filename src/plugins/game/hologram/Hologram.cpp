#include "plugins/game/hologram/Hologram.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/script/Script.h"

namespace Game {

TAV_DEFINE_MEMBERS(Hologram, GAME_HOLOGRAM_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(Hologram, Object, GAME_HOLOGRAM_MEMBERS)

}  // namespace Game
