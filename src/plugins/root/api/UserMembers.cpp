/*
 * Gives engine objects the members of user-made classes: it fills in their defaults, serialises
 * them and runs their accessor scripts. The values live in the object's AbstractMeta map.
 * SerializeUserMembers walks the type and its bases, lets InitMember fill gaps on a fresh object,
 * then passes each event and property on with a slot chosen by type and flags. Scripted properties
 * go through GetScriptedProperty and SetScriptedProperty, which share one busy guard per property.
 * Scripts run through a host set with SetUserMemberScripts; without it, properties are read from
 * and written to the map directly.
 */
#include "base/UserMembers.h"

#include <unordered_set>

#include "base/Abstract.h"
#include "base/AbstractMeta.h"
#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/Strings.h"
#include "base/serial/SerialVariant.h"
#include "engine/API.h"
#include "model/api/APINode.h"
#include "model/callback/Callback.h"
#include "model/project/Project.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"

namespace TAV {

using Root::APINode;
using Root::Variant;
using NodePtr = StrongPtr<APINode>;
using Flag = Root::Enum_APINodeFlags;
using Kind = Root::Enum_APINodeType;

namespace {

// The flags that decide how a value is held. VariantFitsMember compares only these, so a member's
// other flags, such as E_parent, do not make a value unfit.
constexpr Flag kKindBits = Flag::E_pointer | Flag::E_weak | Flag::E_array;

// A variant of the member's kind that refers to the object.
Variant ObjectVariant(const StrongPtr<Abstract>& object, const NodePtr& type, Flag flags) {
  Variant value;
  value.Set_Type(type);
  // The array flag is dropped here, so an array member gets a single reference, which
  // VariantFitsMember then refuses.
  value.Set_Flags(flags & (Flag::E_pointer | Flag::E_weak));
  if (WeakPtr<Abstract>* weak = value.ValueSlot<WeakPtr<Abstract>>()) {
    *weak = object;
  } else if (StrongPtr<Abstract>* strong = value.ValueSlot<StrongPtr<Abstract>>()) {
    *strong = object;
  }
  return value;
}

// A valid event entry: flags exactly pointer, type the class node of Root::Script.
bool IsScriptEntry(const Variant& value) {
  NodePtr type = value.Get_Type().lock();
  // The flags must be exactly E_pointer, so a weak or array entry fails even with the right type.
  // The null test matters because an empty type would equal an expired sType.
  return value.m_Flags == Flag::E_pointer && type && type == Root::Script::sType.lock();
}

// The script an event entry holds, else empty.
StrongPtr<Root::Script> EntryScript(Variant& value) {
  StrongPtr<Abstract>* held = value.ValueSlot<StrongPtr<Abstract>>();
  // The dynamic_cast comes before StaticCast so that an entry holding another kind of object gives
  // an empty pointer and not a mistyped one.
  if (!held || !dynamic_cast<Root::Script*>(held->Ptr())) return StrongPtr<Root::Script>();
  return StaticCast<Root::Script>(*held);
}

// The inherited property that an override property stands for: the first
// property of the same name along the chain of its class's bases.
NodePtr FindOverridden(const NodePtr& member) {
  NodePtr owner = member->m_Parent.lock();
  if (!owner) return NodePtr();
  // The search starts at the base of the owner, not at the owner itself; otherwise the override
  // property would find itself.
  NodePtr base = owner->Get_Type().lock();
  for (const NodePtr& node : ClassChain(base)) {
    for (const NodePtr& child : node->Get_Children())
      if (child && child->Is(Kind::E_property) && child->m_Name == member->m_Name) return child;
  }
  return NodePtr();
}

String TypeURI(const NodePtr& type) { return type ? type->Func_GetURI() : String("void"); }

// Runs `body` on the store of representation T, or on a scratch value that
// is not kept when the store holds another representation.
template <class T, class Body> void WithSlot(Variant& value, Body&& body) {
  if (T* slot = value.ValueSlot<T>()) {
    body(*slot);
  } else {
    // The body still runs on a mismatch, so the serialiser gets the same call for the member
    // either way.
    T scratch{};
    body(scratch);
  }
}

// The changer addresses exactly this member (its scripts may then run).
bool ChangerAddresses(Serial* serial, const APINode& member) {
  auto* changer = dynamic_cast<SerialVariant*>(serial);
  if (!changer) return false;
  // Changes of a dynamic type or a property script do not count as addressing the member, so they
  // pass its getter and setter by.
  if (changer->mChangeFlags & (kChangeDynamicType | kChangePropertyScript)) return false;
  // The path has to end at this level: at mLevel 2 it needs exactly three names, and the third
  // must be the member's. A longer path leads to something inside the member.
  if (changer->mOffPath != 0 || changer->mPathNames.size() != changer->mLevel + 1) return false;
  if (changer->mPathNames[changer->mLevel] != member.m_Name) return false;
  // The indices must agree too, or a member of the same name in another array element would be
  // taken for the addressed one.
  return ArrayEquals(changer->mCurrentIndices, changer->mPathIndices, changer->mLevel);
}

// Step 6 of a user property: the value by the first matching row.
void SerializeValue(Serial* serial, const char* name, Variant& value, const NodePtr& type, Flag flags) {
  API* api = gAPI;
  // A null type matches nothing, so an unset handle in gAPI is not mistaken for the type of an
  // untyped member.
  auto is = [&](NodePtr API::*handle) { return api && type && type == api->*handle; };
  const bool intLike = is(&API::mTypeInt) || (type && type->Get_IsEnumInt());
  // An unresolved type is passed over without a warning only when the member has no flag besides
  // E_array; with other flags it goes on to the later branches.
  const bool unresolved = !type || type->Is(Kind::E_unresolved);
  TypeNewFunction creator = type ? type->m_TypeNew : nullptr;

  if (HasAny(flags, Flag::E_array)) {
    // Weak is tested before pointer, here and for single values, so a member with both flags is
    // held as weak. Only the strong branches pass a creator.
    if (HasAny(flags, Flag::E_weak)) {
      WithSlot<Array<WeakPtr<Abstract>>>(value, [&](auto& a) { serial->SerializeChildren(name, a, type); });
    } else if (HasAny(flags, Flag::E_pointer)) {
      WithSlot<Array<StrongPtr<Abstract>>>(value, [&](auto& a) { serial->SerializeChildren(name, a, type, creator); });
    } else if (is(&API::mTypeBool)) {
      WithSlot<Array<bool>>(value, [&](auto& a) { serial->Serialize(name, a); });
    } else if (is(&API::mTypeByte)) {
      WithSlot<Array<uint8_t>>(value, [&](auto& a) { serial->Serialize(name, a); });
    } else if (is(&API::mTypeShort)) {
      WithSlot<Array<short>>(value, [&](auto& a) { serial->Serialize(name, a); });
    } else if (intLike) {
      WithSlot<Array<int>>(value, [&](auto& a) { serial->Serialize(name, a); });
    } else if (is(&API::mTypeLong)) {
      WithSlot<Array<int64_t>>(value, [&](auto& a) { serial->Serialize(name, a); });
    } else if (is(&API::mTypeFloat)) {
      WithSlot<Array<float>>(value, [&](auto& a) { serial->Serialize(name, a); });
    } else if (is(&API::mTypeDouble)) {
      WithSlot<Array<double>>(value, [&](auto& a) { serial->Serialize(name, a); });
    } else if (type && type->Get_IsString()) {
      WithSlot<Array<String>>(value, [&](auto& a) { serial->Serialize(name, a); });
    } else if (unresolved && flags == Flag::E_array) {
    } else if (type && HasAny(value.m_Flags, Flag::E_cpointer)) {
      // Structures are held behind raw pointers and have no typed slot for WithSlot. The
      // E_cpointer flag is read from the value, as it tells how that value is stored.
      value.EditStructureArray([&](Array<void*>& a) { serial->SerializeStructArray(name, a, type); });
    } else {
      Log(0, Level::Warning, "Could not serialize array member of type: " + TypeURI(type));
    }
    return;
  }

  if (HasAny(flags, Flag::E_weak)) {
    WithSlot<WeakPtr<Abstract>>(value, [&](auto& p) { serial->SerializePointer(name, p, type); });
  } else if (HasAny(flags, Flag::E_pointer)) {
    WithSlot<StrongPtr<Abstract>>(value, [&](auto& p) { serial->SerializePointer(name, p, type, creator); });
  } else if (is(&API::mTypeBool)) {
    WithSlot<bool>(value, [&](auto& v) { serial->Serialize(name, v, false); });
  } else if (is(&API::mTypeByte)) {
    WithSlot<uint8_t>(value, [&](auto& v) { serial->Serialize(name, v, uint8_t(0)); });
  } else if (is(&API::mTypeShort)) {
    WithSlot<short>(value, [&](auto& v) { serial->Serialize(name, v, short(0)); });
  } else if (intLike) {
    WithSlot<int>(value, [&](auto& v) { serial->Serialize(name, v, 0); });
  } else if (is(&API::mTypeLong)) {
    WithSlot<int64_t>(value, [&](auto& v) { serial->Serialize(name, v, int64_t(0)); });
  } else if (is(&API::mTypeFloat)) {
    WithSlot<float>(value, [&](auto& v) { serial->Serialize(name, v, 0.0f); });
  } else if (is(&API::mTypeDouble)) {
    WithSlot<double>(value, [&](auto& v) { serial->Serialize(name, v, 0.0); });
  } else if (type && type->Get_IsString()) {
    WithSlot<String>(value, [&](auto& v) { serial->Serialize(name, v, String()); });
  } else if (unresolved && flags == Flag{}) {
  } else if (type && HasAny(value.m_Flags, Flag::E_cpointer)) {
    if (void* structure = value.Get_VoidPointer()) serial->SerializeStructMember(name, structure, type);
  } else {
    Log(0, Level::Warning, "Could not serialize member of type: " + TypeURI(type));
  }
}

void SerializeUserEvent(Abstract& object, Serial* serial, const NodePtr& event) {
  AbstractMeta& meta = object.GetMeta();
  // The map key and the serialised name differ: an event Hit is kept as __Event_Hit and written as
  // Event_Hit. InitMember builds the same key, so the prefix must change in both places.
  const String key = "__Event_" + event->m_Name;
  StrongPtr<Root::Script> script = EntryScript(meta.mValues[key]);
  Abstract* before = script.Ptr();
  const String name = "Event_" + event->m_Name;
  SerializeEvent(serial, name.c_str(), event, script);
  // The entry is replaced only when the serialiser put another script in place; a plain write
  // leaves it as it is.
  if (script.Ptr() != before) meta.mValues[key] = Variant(StrongPtr<Abstract>(script), Root::Script::sType.lock());
}

void SerializeUserProperty(Abstract& object, Serial* serial, const NodePtr& property) {
  const Flag flags = property->m_Flags;
  // An override property has no value of its own here: InitMember puts its default into the
  // inherited property, which is serialised in its place.
  if (HasAny(flags, Flag::E_override | Flag::E_transient | Flag::E_readonly)) return;
  // InitMember stores no default for a transparent property, so only a pass with a processor has
  // something to do with it.
  if (HasAny(flags, Flag::E_transparent) && !serial->mProcessor) return;
  const NodePtr type = property->Get_Type().lock();
  const String& name = property->m_Name;
  const bool reading = serial->mReading;
  // When mProcessorExtra is set, accessors run only for the member the changer addresses, so
  // changing one property does not set off the scripts of its neighbours.
  const bool scripts = ScriptsAllowed() && (!serial->mProcessorExtra || ChangerAddresses(serial, *property));
  const bool scripted = HasAny(flags, Flag::E_scripted | Flag::E_transparent);
  AbstractMeta& meta = object.GetMeta();
  StrongPtr<Abstract> self = object.GetThisStrong();

  Variant before, work;
  Variant* value = &work;
  if (scripts && scripted) {
    // Reading starts from the stored value without calling the getter, writing takes the getter's
    // result. Both use a copy, so the map keeps the old value until the setter is called below.
    work = reading ? meta.mValues[name] : meta.GetScriptedProperty(self, property);
    before = work;
  } else {
    value = &meta.mValues[name];
  }

  // A parent member takes the object that the reader is inside.
  if (HasAny(flags, Flag::E_parent) && serial->mParenting && serial->mParent && type) {
    // The object is taken only if its type is the member's type or derives from it; otherwise the
    // member keeps its value.
    NodePtr parentType = serial->mParent->GetType(false).lock();
    if (parentType && (parentType == type || parentType->Func_IsA(type)))
      *value = ObjectVariant(serial->mParent, type, flags);
  }

  if (!VariantFitsMember(*value, property)) {
    if (serial->mProcessor) {
      // A processor repairs an unfit value only while reading and only for a property without
      // accessors; others are left alone.
      if (!reading || scripted) return;
      InitMember(self, meta, property, true, nullptr);
      if (!VariantFitsMember(*value, property)) return;
    } else if (reading) {
      // What the data holds for it is read and dropped; the value stays.
      int scratch = 0;
      serial->Serialize(name.c_str(), scratch, 0);
      return;
    } else {
      InitMember(self, meta, property, true, nullptr);
      if (!VariantFitsMember(*value, property)) {
        int scratch = 0;
        serial->Serialize(name.c_str(), scratch, 0);
        return;
      }
    }
  }

  SerializeValue(serial, name.c_str(), *value, type, flags);

  // The setter runs only on a real change: reading 5 over a stored 5 does not call it. An object
  // put in by the parent step counts as a change, since `before` was taken earlier.
  if (scripts && scripted && reading && *value != before) meta.SetScriptedProperty(self, property, *value);
}

}  // namespace

// The type itself comes first, then its bases, as the type of a class node is its base. The set
// ends a looping chain: A to B and back to A gives A, B. A null type gives an empty chain.
Array<NodePtr> ClassChain(const NodePtr& type) {
  Array<NodePtr> chain;
  std::unordered_set<const APINode*> met;
  for (NodePtr node = type; node && met.insert(node.Ptr()).second; node = node->Get_Type().lock())
    chain.push_back(node);
  return chain;
}

bool IsUserNode(const APINode& node) { return node.Has(Root::Enum_APINodeGeneratedFlags::E_user); }

bool ScriptsAllowed() {
  return Root::SystemInfo::Get_LaunchMode() == Root::Enum_SystemLaunchMode::E_Client &&
         static_cast<bool>(Root::SystemInfo::Get_AppProject());
}

String UserMemberKey(const APINode& member) {
  // Instance members use the bare name, so two of the same name in one class chain share an entry.
  // Other members use their path: Units::Count becomes Units.Count.
  if (member.Get_HasInstanceParameter()) return member.m_Name;
  // Without the top namespace: the values live in the scope of the project
  // that namespace stands for, which scripts reach them through.
  return ReplaceAll(member.Func_GetIdentifierPath(false), "::", ".");
}

bool VariantFitsMember(const Variant& value, const NodePtr& member) {
  if (!member) return false;
  NodePtr type = member->Get_Type().lock();
  const Flag kind = member->m_Flags & kKindBits;
  // E_cpointer is ignored because it only marks the storage. A value with pointer and array fits a
  // member with pointer, array and parent; a value with pointer alone does not.
  const bool sameKind = (value.m_Flags & ~Flag::E_cpointer) == kind;
  NodePtr held = value.Get_Type().lock();
  // A variant without a type does not fit any member, which is how a missing entry is noticed and
  // gets its default.
  if (!held) return false;
  if (type && (held == type || held->Func_IsA(type))) return sameKind;
  API* api = gAPI;
  // An enum member also accepts a plain int or long, though neither type derives from the enum.
  if (api && (held == api->mTypeInt || held == api->mTypeLong) && type && type->Get_IsEnumInt()) return sameKind;
  return false;
}

void InitMembers(const StrongPtr<Abstract>& object, AbstractMeta& meta, const NodePtr& classNode, bool apply,
                 ScriptContext* context) {
  if (!classNode) return;
  // A copy: property scripts run here may change the node's children.
  Array<NodePtr> children = classNode->Get_Children();
  for (const NodePtr& child : children) InitMember(object, meta, child, apply, context);
}

// With `apply` true the default replaces whatever is stored; with false it only fills an entry
// that does not fit. Namespaces are entered recursively, and their members land in the same map.
void InitMember(const StrongPtr<Abstract>& object, AbstractMeta& meta, const NodePtr& member, bool apply,
                ScriptContext* context) {
  if (!member || !IsUserNode(*member)) return;
  switch (member->m_NodeType) {
    case Kind::E_event: {
      Variant& entry = meta.mValues["__Event_" + member->m_Name];
      // Events have no default. An entry that is not a valid script is emptied, so EntryScript
      // finds nothing in it.
      if (!entry.Get_IsEmpty() && !IsScriptEntry(entry)) entry = Variant();
      return;
    }
    case Kind::E_namespace:
      InitMembers(object, meta, member, apply, context);
      return;
    case Kind::E_property:
      break;
    default:
      return;
  }

  // This comes before the flags and defaults are read below, so that changes the scripts make to
  // the member take effect.
  if (context) member->RunPropertyScripts(context);

  if (member->Has(Flag::E_override)) {
    // If no base has a property of this name, the member is treated below like an ordinary one
    // with its own entry.
    if (NodePtr inherited = FindOverridden(member)) {
      if (apply && object) {
        Variant value(member->m_Default, member->Get_Type().lock(),
                      static_cast<int>(member->m_Flags & (kKindBits | Flag::E_cpointer)));
        Array<String> path = APINode::Func_GetPropertyPath(Array<NodePtr>{inherited});
        // The default travels through the object's own Serialize, so it can reach an inherited
        // property whether that is a native field or a user member.
        SerialVariantRead changer(path, Array<int>{-1}, value);
        changer.mOwnerObject = object;
        changer.SetDomain(Root::SystemInfo::Get_AppProject());
        object->Serialize(&changer);
        if (!changer.mChanged) Log(0, Level::Error, "Could not override default property: " + Join(path, "."));
      }
      return;
    }
  }

  if (member->Has(Flag::E_readonly | Flag::E_transparent)) return;
  Variant& entry = meta.mValues[UserMemberKey(*member)];
  // A loaded value of the right type survives a call without `apply`; one left over from a member
  // whose type has changed is replaced.
  if (!apply && VariantFitsMember(entry, member)) return;
  ApplyDefaultObject(entry, member, apply, context);
}

void ApplyDefaultObject(Variant& target, const NodePtr& member, bool apply, ScriptContext* context) {
  const Variant& defaultObject = member->m_DefaultObject;
  if (VariantFitsMember(defaultObject, member)) {
    // Cloned so that the stored value is not the member's default object itself.
    target = defaultObject.Func_Clone();
    if (!apply || !member->Has(Flag::E_pointer)) return;
    NodePtr type = member->Get_Type().lock();
    auto initialise = [&](const StrongPtr<Abstract>& object) {
      // Objects inside the default get their own user members filled with `apply` false, so that
      // fitting values they already hold are kept.
      if (object) InitMembers(object, object->GetMeta(), type, false, context);
    };
    if (auto* objects = target.ValueSlot<Array<StrongPtr<Abstract>>>()) {
      // The copy keeps the list and its objects alive while InitMembers runs, even if a script
      // changes the target.
      Array<StrongPtr<Abstract>> copy = *objects;
      for (const StrongPtr<Abstract>& object : copy) initialise(object);
    } else if (auto* object = target.ValueSlot<StrongPtr<Abstract>>()) {
      StrongPtr<Abstract> copy = *object;
      initialise(copy);
    }
    return;
  }
  if (apply && (!defaultObject.m_Type.expired() || defaultObject.m_Flags != Flag{}))
    Log(0, Level::Warning, "Malformed default object for: " + member->Func_GetURI());
  // With a context and no fitting default object, the target keeps what it held.
  if (!context) {
    const int kinds = static_cast<int>(member->m_Flags & (kKindBits | Flag::E_cpointer));
    target = Variant(member->m_Default, member->Get_Type().lock(), kinds);
  }
}

void SerializeUserMembers(Abstract& object, Serial* serial) {
  NodePtr type = object.GetType(false).lock();
  if (!type) return;
  Array<NodePtr> chain = ClassChain(type);
  bool allUser = true;
  for (const NodePtr& node : chain) allUser = allUser && IsUserNode(*node);
  // If a native class is in the chain, the call is not made here; such a class can make it in its
  // own Serialize, as ArrayValue does.
  if (allUser) serial->SetThis(object);

  // A reader fills the defaults of an object that has no values yet, for
  // every user class of its chain (not only for the first one).
  const bool fresh = serial->mParenting && (!object.mMeta || object.mMeta->mValues.empty());
  // `fresh` is worked out before the loop because the first InitMembers call can fill the map;
  // tested inside, it would deny the later classes their defaults.
  for (const NodePtr& node : chain) {
    if (!IsUserNode(*node)) continue;
    if (fresh) InitMembers(object.GetThisStrong(), object.GetMeta(), node, false, nullptr);
    Array<NodePtr> children = node->Get_Children();
    for (const NodePtr& child : children) {
      if (!child || !IsUserNode(*child)) continue;
      if (child->Is(Kind::E_event)) {
        SerializeUserEvent(object, serial, child);
      } else if (child->Is(Kind::E_property)) {
        SerializeUserProperty(object, serial, child);
      }
    }
  }
}

void RegisterUserTicks(Abstract& object, const Array<NodePtr>& chain) {
  // Outside the running state nothing is registered, so the call has to come once the system runs.
  if (Root::SystemInfo::Get_State() != Root::Enum_SystemState::E_Running) return;
  StrongPtr<Abstract> self = object.GetThisStrong();
  for (const NodePtr& node : chain) {
    if (!IsUserNode(*node)) continue;
    Array<NodePtr> children = node->Get_Children();
    for (const NodePtr& child : children) {
      if (!child || !IsUserNode(*child) || !child->Is(Kind::E_function)) continue;
      // The callback is bound to this object, so static functions are left out.
      if (!child->Has(Flag::E_tick) || child->Has(Flag::E_static)) continue;
      Root::SystemInfo::Func_RegisterTick(Root::Callback(child, Root::StreamMemory(), self));
    }
  }
}

// ---- scripted properties ----

namespace {

// Null until a host is set; each use tests it first. The pointer is not deleted here.
UserMemberScripts* gUserMemberScripts = nullptr;

// Runs a getter or setter script for the object with the guard set; false
// when the script is missing, invalid or already running for this object,
// or when no script host is linked in.
bool RunGuarded(AbstractMeta& meta, const StrongPtr<Abstract>& object, const NodePtr& property,
                const StrongPtr<Root::Script>& script, const Variant* value, Variant* result) {
  if (!gUserMemberScripts || !script || !script->Func_Valid()) return false;
  AbstractMeta::ScriptGuard& guard = meta.mScriptGuards[property.Ptr()];
  // Getter and setter share the guard. A getter that reads its own property comes back here, finds
  // it busy and gets the stored value, which ends the recursion.
  if (guard.mBusy) return false;
  guard.mBusy = true;
  gUserMemberScripts->RunAccessor(object, property, script, value, result);
  guard.mBusy = false;
  return true;
}

}  // namespace

void SetUserMemberScripts(UserMemberScripts* scripts) { gUserMemberScripts = scripts; }

Variant AbstractMeta::GetScriptedProperty(const StrongPtr<Abstract>& object, const NodePtr& property) {
  Variant result;
  if (RunGuarded(*this, object, property, property->m_GetterScript, nullptr, &result)) return result;
  return mValues[property->m_Name];
}

void AbstractMeta::SetScriptedProperty(const StrongPtr<Abstract>& object, const NodePtr& property,
                                       const Variant& value) {
  // Once the setter has run, nothing is stored here. The script stores the value by assigning the
  // property itself: the guard is busy then, so that inner call reaches the line below.
  if (RunGuarded(*this, object, property, property->m_SetterScript, &value, nullptr)) return;
  mValues[property->m_Name] = value;
}

void AbstractMeta::InitializeMembers(const StrongPtr<Abstract>& object, const NodePtr& classNode) {
  // Defaults go in first, replacing existing values, so the host's scripts then start from a
  // complete set of members. While editing, or without a project, the scripts are left out.
  InitMembers(object, *this, classNode, true, nullptr);
  if (Root::SystemInfo::Get_State() == Root::Enum_SystemState::E_Editing || !Root::SystemInfo::Get_AppProject()) return;
  if (gUserMemberScripts) gUserMemberScripts->InitializeWithScripts(object, *this, classNode);
}

void Abstract::RunPropertyScripts(ScriptContext* context) {
  if (!context || !mMeta || mMeta->mPropertyScripts.empty()) return;
  // A copy: a script may change the map it comes from.
  const auto entries = mMeta->mPropertyScripts;
  // Each result is written along its stored path through the object's own Serialize, the same
  // route an override default takes.
  for (const auto& [path, script] : entries) {
    Variant value = gUserMemberScripts ? gUserMemberScripts->RunPropertyScript(*this, script, *context) : Variant();
    SerialVariantRead changer(path.Attributes, path.Indices, value);
    changer.SetDomain(Root::SystemInfo::Get_AppProject());
    Serialize(&changer);
  }
}

}  // namespace TAV
