#include "plugins/game/keybinds/Keybinds.h"

#include "base/SerialMembers.h"

namespace Game {

TAV_DEFINE_OBJECT_SERIALIZE(KeybindsData, GAME_KEYBINDS_DATA_MEMBERS)

}  // namespace Game
