/*
 * Answers a keybind's queries from its owning set, looked up through the weak owner pointer on
 * each call, so a change in the set shows at once. The script lookups read the stored inputs and
 * values and evaluate nothing.
 */
#include "plugins/game/keybinds/Keybind.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/resource/ObjectResource.h"
#include "model/script/Script.h"
#include "plugins/game/keybinds/Keybinds.h"

namespace Game {

TAV_DEFINE_MEMBERS(Keybind, GAME_KEYBIND_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(Keybind, Root::Instance, GAME_KEYBIND_MEMBERS)

TAV::StrongPtr<KeybindsData> Keybind::OwnerSet() const { return TAV::DynamicCast<KeybindsData>(m_OwnerInstance.lock()); }

TAV::StrongPtr<Root::ObjectResource> Keybind::Get_OwnerResource() const {
  const TAV::StrongPtr<KeybindsData> set = OwnerSet();
  return set ? TAV::DynamicCast<Root::ObjectResource>(set->m_Resource.lock()) : TAV::StrongPtr<Root::ObjectResource>();
}

TAV::Engine* Keybind::GetEngine() const {
  const TAV::StrongPtr<KeybindsData> set = OwnerSet();
  return set ? set->m_ScriptEngine : nullptr;
}

bool Keybind::IsFrozen() const {
  const TAV::StrongPtr<KeybindsData> set = OwnerSet();
  return set && set->m_Frozen;
}

int32_t Keybind::Func_FindInput(const Input& input) const {
  for (int i = 0; i < m_Inputs.size(); ++i)
    if (m_Inputs[i] == input) return i;
  return -1;
}

// The bound is the array's real size, not eight: a new keybind has an empty PlayerValues until its
// first evaluation, so player 3 reads 0 there.
float Keybind::Func_GetValue(int32_t player) const {
  return player >= 0 && player < m_PlayerValues.size() ? m_PlayerValues[player] : 0.f;
}

}  // namespace Game
