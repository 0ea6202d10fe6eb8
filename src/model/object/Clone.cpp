// Deep cloning: the object-level copy step that every clone runs on the new
// object. The class's copy constructor has already copied the declared
// members and the meta record; this step makes the user member values that
// own objects deep copies, points the parent members of the copied children
// at the clone, and lists the clone among its object resource's instances.
#include "base/Abstract.h"
#include "base/AbstractMeta.h"
#include "base/Log.h"
#include "base/UserMembers.h"
#include "model/api/APINode.h"
#include "model/resource/ObjectResource.h"
#include "model/script/Script.h"

namespace TAV {

int gCloneDepth = 0;

namespace {

using Root::APINode;
using Root::Variant;
using NodePtr = StrongPtr<APINode>;
using Flag = Root::Enum_APINodeFlags;
using Kind = Root::Enum_APINodeType;

// Lowers the clone depth when the copy step ends, however it ends.
struct DepthStep {
  DepthStep() { ++gCloneDepth; }
  ~DepthStep() { --gCloneDepth; }
};

// The objects a user value holds: the single object or each element.
Array<StrongPtr<Abstract>> HeldObjects(Variant& value) {
  if (auto* objects = value.ValueSlot<Array<StrongPtr<Abstract>>>()) return *objects;
  Array<StrongPtr<Abstract>> held;
  if (auto* object = value.ValueSlot<StrongPtr<Abstract>>()) held.push_back(*object);
  return held;
}

// Points each parent member of the children of `clone` (objects held by its
// user properties) whose type is `type` or a base of it at `clone`.
void RelinkParents(Abstract& clone, const NodePtr& type) {
  StrongPtr<Abstract> self = clone.GetThisStrong();
  if (!self) return;
  for (const NodePtr& node : ClassChain(type)) {
    if (!IsUserNode(*node)) continue;
    for (const NodePtr& member : node->Get_Children()) {
      if (!member || !member->Is(Kind::E_property)) continue;
      NodePtr memberType = member->Get_Type().lock();
      if (!memberType) continue;
      auto found = clone.mMeta->mValues.find(member->m_Name);
      if (found == clone.mMeta->mValues.end()) continue;
      Array<StrongPtr<Abstract>> children = HeldObjects(found->second);
      for (const NodePtr& childClass : ClassChain(memberType)) {
        for (const NodePtr& link : childClass->Get_Children()) {
          if (!link || !link->Is(Kind::E_property) || !link->Has(Flag::E_parent)) continue;
          NodePtr linkType = link->Get_Type().lock();
          if (!linkType || !(linkType == type || linkType->Func_IsA(type))) continue;
          for (const StrongPtr<Abstract>& child : children) {
            if (!child) continue;
            Variant back;
            back.Set_Type(linkType);
            back.Set_Flags(link->m_Flags & (Flag::E_pointer | Flag::E_weak));
            if (auto* weak = back.ValueSlot<WeakPtr<Abstract>>()) {
              *weak = self;
            } else if (auto* strong = back.ValueSlot<StrongPtr<Abstract>>()) {
              *strong = self;
            }
            child->GetMeta().mValues[link->m_Name] = back;
          }
        }
      }
    }
  }
}

}  // namespace

void Abstract::CopyConstructor(const Abstract& source) {
  NodePtr type = GetType(false).lock();
  DepthStep depth;
  if (gCloneDepth > 10) {
    Log(0, Level::Warning,
        "Recursive pointer detected during cloning: " + (type ? type->Func_GetURI() : String("void")));
    return;
  }
  // The class's events are its own members: a clone without a meta record
  // must not share their scripts with its source either.
  CopyEvents();
  if (!mMeta) return;
  if (source.mMeta) {
    for (const auto& [key, value] : source.mMeta->mValues) {
      if (HasAny(value.m_Flags, Flag::E_weak | Flag::E_cpointer)) continue;
      mMeta->mValues[key] = value.Func_Clone();
    }
  }
  if (type) RelinkParents(*this, type);
  if (mMeta->mObjectResource) mMeta->mObjectResource->Func_RegisterInstances(GetThisStrong());
}

void CloneEventScript(StrongPtr<Root::Script>& script) {
  if (script) script = script->Func__Clone();
}

}  // namespace TAV
