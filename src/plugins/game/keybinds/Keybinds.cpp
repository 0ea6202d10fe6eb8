/*
 * Keeps a keybind set in step with its switch and its resource. Switching the set runs an
 * evaluation at once, which tells a switch from an ordinary tick by comparing Enabled with
 * LastEnabled. The resource side presents the set and its keybinds as a tree one level deep, edits
 * that array directly, and on Finish makes the set ready for scripts before handing it to the game
 * state. Operations that are given a root check its class first, since a script may pass any
 * object.
 */
#include "plugins/game/keybinds/Keybinds.h"

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "engine/lua/Defer.h"
#include "engine/lua/Engine.h"
#include "model/ArrayAccessors.h"
#include "model/resource/Resource.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/resource/InternalFormat.h"

namespace Game {

TAV_DEFINE_MEMBERS(KeybindsData, GAME_KEYBINDS_DATA_MEMBERS)

void KeybindsData::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  // Resource is not among the stored rows, so a set being read takes it from the reader's domain;
  // a domain that is not a resource leaves it empty.
  if (!serial->IsWriting()) m_Resource = TAV::DynamicCast<Root::Resource>(serial->mDomain);
  TAV_SERIALIZE_FIELDS(GAME_KEYBINDS_DATA_MEMBERS)
  Root::Instance::Serialize(serial);
}

void KeybindsData::CopyConstructor(const KeybindsData& source) {
  m_Keybinds = TAV::CloneArray(source.m_Keybinds);
  // The clones belong to this set as their originals belonged to the source.
  for (const TAV::StrongPtr<Keybind>& keybind : m_Keybinds)
    if (keybind && keybind->m_OwnerInstance.lock().Ptr() == &source)
      keybind->m_OwnerInstance = TAV::StaticCast<Root::Instance>(GetThis());
  Root::Instance::CopyConstructor(source);
}

void KeybindsData::Set_Enabled(bool enabled) {
  if (enabled == m_Enabled) return;
  // The old value must be in place before the tick, because the evaluation picks the previous
  // reading by the difference. Switching off with ReleaseHeld true and a pressed input reading 1
  // gives previous 1 and new value 0, so Released fires with delta 1.
  m_LastEnabled = m_Enabled;
  m_Enabled = enabled;
  if (Root::SystemInfo::Get_State() == Root::Enum_SystemState::E_Running) Func_Tick();
  // Making the two equal again ends the switch; otherwise each later tick would take it for a new
  // one and ignore the stored player values. While the system is not running, the switch passes
  // without events.
  m_LastEnabled = m_Enabled;
}

namespace {

const char kFinishSource[] = "code/api/game/game/keybinds/method_finish";
constexpr int kFinishLine = 12;

TAV::StrongPtr<KeybindsData> AsSet(const TAV::StrongPtr<TAV::Abstract>& object) {
  return TAV::DynamicCast<KeybindsData>(object);
}

// The set an operation was handed; a script can hand any object, and an
// empty one or one of another class is refused with an error.
TAV::StrongPtr<KeybindsData> GivenSet(const TAV::StrongPtr<TAV::Abstract>& object) {
  TAV::StrongPtr<KeybindsData> set = AsSet(object);
  if (!object)
    TAV::Log(0, TAV::Level::Error, "No keybinds specified.");
  else if (!set)
    TAV::Log(0, TAV::Level::Error, "The object given is not a Game.KeybindsData.");
  return set;
}

// The keybind's place in the set, -1 when it is not there.
int KeybindIndex(const KeybindsData& set, const TAV::Abstract* keybind) {
  // Compares by identity, so a clone with equal fields is not found.
  for (int i = 0; i < set.m_Keybinds.size(); ++i)
    if (set.m_Keybinds[i].Ptr() == keybind) return i;
  return -1;
}

}  // namespace

void Keybinds::Func_ApplyDefault() {
  TAV::StrongPtr<KeybindsData> set = KeybindsData::Func__New();
  Func__Add_Formats(Root::RFInternal::Func__New());
  Set_Type(KeybindsData::sType);
  Set_Object(set);
}

Root::ObjectResource::InstancePtr Keybinds::Func_GetNextInstance(const TAV::StrongPtr<TAV::Abstract>& root,
                                                                 const InstancePtr& current) {
  const TAV::StrongPtr<KeybindsData> set = GivenSet(root);
  if (!set) return nullptr;
  // The walk keeps no state: the caller passes back what it last received. With keybinds A and B,
  // empty gives the set, the set gives A, A gives B, and B gives empty.
  if (!current) return set;
  if (current.Ptr() == set.Ptr()) return set->m_Keybinds.empty() ? nullptr : InstancePtr(set->m_Keybinds[0]);
  const int index = KeybindIndex(*set, current.Ptr());
  if (index < 0 || index + 1 >= set->m_Keybinds.size()) return nullptr;
  return set->m_Keybinds[index + 1];
}

Root::ObjectResource::InstancePtr Keybinds::Func_GetInstanceParent(const TAV::StrongPtr<TAV::Abstract>& root,
                                                                   const InstancePtr& instance) {
  const TAV::StrongPtr<KeybindsData> set = GivenSet(root);
  if (!set || instance.Ptr() == set.Ptr()) return nullptr;
  return set;
}

void Keybinds::Func_Finish(const TAV::StrongPtr<TAV::Abstract>& root) {
  const TAV::StrongPtr<KeybindsData> set = GivenSet(root);
  if (!set) return;
  // Done before the listing test, so an unlisted set is also unfrozen and has a script host.
  set->m_Frozen = false;
  set->m_ScriptEngine = TAV::gEngine;
  if (!KeybindsListed(*this)) return;
  // The game state may not exist yet, so the registration waits for it. The closure's strong
  // pointer keeps the set alive until then.
  TAV::WaitUntil(kFinishSource, kFinishLine, [] { return GameStateExists(); }, [set] { AddToGameState(set); });
}

bool Keybinds::Func_AddInstance(const InstancePtr& parent, const InstancePtr& instance, bool rename) {
  if (!Root::ObjectResource::Func_AddInstance(parent, instance, rename)) return false;
  const TAV::StrongPtr<KeybindsData> set = AsSet(parent);
  const TAV::StrongPtr<Keybind> keybind = TAV::DynamicCast<Keybind>(instance);
  // Only the set's own tree: a keybind under the set.
  if (set && keybind && set.Ptr() == m_Object.Ptr()) set->Func__Add_Keybinds(keybind);
  return true;
}

void Keybinds::Func_MoveInstances(const InstanceList& instances, int kind) {
  if (kind < 0 || kind > 3) {
    TAV::Log(0, TAV::Level::Error, "Invalid array movement.");
    return;
  }
  const TAV::StrongPtr<KeybindsData> set = AsSet(m_Object);
  if (!set) return;
  TAV::Array<TAV::StrongPtr<Keybind>>& keybinds = set->m_Keybinds;
  for (const InstancePtr& instance : instances) {
    // Looked up anew for each instance, since an earlier move may have shifted its place.
    const int index = KeybindIndex(*set, instance.Ptr());
    if (index < 0) continue;
    const int last = keybinds.size() - 1;
    // Clamped to the array's ends. With four keybinds, the one at index 1 goes to 3, 2, 0 or 0 for
    // kinds 0 to 3, and the last one under kind 1 stays at min(4, 3) = 3.
    const int target = kind == 0 ? last : kind == 1 ? std::min(index + 1, last) : kind == 2 ? std::max(index - 1, 0) : 0;
    TAV::MoveChild(keybinds, index, target);
  }
}

}  // namespace Game
