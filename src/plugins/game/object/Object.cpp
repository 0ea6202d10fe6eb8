#include "plugins/game/object/Object.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/script/Script.h"

namespace Game {

TAV_DEFINE_MEMBERS(Object, GAME_OBJECT_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(Object, Root::Instance, GAME_OBJECT_MEMBERS)

}  // namespace Game
