#include "plugins/game/input/Input.h"

#include <unordered_map>

#include "base/SerialMembers.h"
#include "model/text/Text.h"

namespace Game {

TAV_ENUM_NAMES(CursorAction, GAME_CURSOR_ACTION_NAMES);
TAV_ENUM_NAMES(GamepadAction, GAME_GAMEPAD_ACTION_NAMES);
TAV_DEFINE_SERIALIZE_FIELDS(Input, GAME_INPUT_MEMBERS)

namespace {

using NameMap = std::unordered_map<String, int32_t>;

// A name table's names, lower-cased behind the prefix; a name that occurs
// twice keeps the later value.
NameMap InputNameMap(const TAV::StringArray& names, const String& prefix) {
  NameMap map;
  for (int i = 0; i < names.size(); ++i) map[Root::Text::Func_CaseLower(prefix + names[i])] = i;
  return map;
}

struct InputNameMaps {
  NameMap keyboard = InputNameMap(Root::EnumNames_KeyboardKey, "");
  NameMap cursor = InputNameMap(EnumNames_CursorAction, "Cursor");
  NameMap gamepad = InputNameMap(EnumNames_GamepadAction, "Gamepad");
};

// Made on the first call (a function-local static: a concurrent first call
// waits for it) and kept for the run.
const InputNameMaps& InputNames() {
  static const InputNameMaps sMaps;
  return sMaps;
}

}  // namespace

Input Input::Func_CreateInput(const String& name) {
  const String lower = Root::Text::Func_CaseLower(name);
  const InputNameMaps& maps = InputNames();
  Input input;
  if (const auto key = maps.keyboard.find(lower); key != maps.keyboard.end())
    input.m_KeyboardKey = static_cast<Root::Enum_KeyboardKey>(key->second);
  else if (const auto cursor = maps.cursor.find(lower); cursor != maps.cursor.end())
    input.m_CursorAction = static_cast<Enum_CursorAction>(cursor->second);
  else if (const auto pad = maps.gamepad.find(lower); pad != maps.gamepad.end())
    input.m_GamepadAction = static_cast<Enum_GamepadAction>(pad->second);
  return input;
}

}  // namespace Game
