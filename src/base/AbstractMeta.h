#pragma once
// TAV::AbstractMeta: the per-object record of what the native class does not
// declare: user member values and event scripts by name, property scripts by
// path, the object resource the object belongs to, script re-entrancy guards
// and the application class that overrides the object's native type.
#include <cstdint>
#include <unordered_map>

#include "base/Pointers.h"
#include "base/PropertyPath.h"
#include "base/Types.h"
#include "base/Variant.h"

namespace Root {
class APINode;
class ObjectResource;
class Script;
}  // namespace Root

namespace TAV {

class Abstract;

class AbstractMeta {
 public:
  struct ScriptGuard {
    bool mBusy = false;
  };

  // Made, copied and destroyed in Abstract.cpp: the maps' code is long, and
  // every unit that makes an object would compile it again.
  AbstractMeta();
  AbstractMeta(const AbstractMeta& other);
  ~AbstractMeta();
  // Copies values, property scripts, object resource, flag and override type;
  // keeps its own guards and override URI, so a copy cannot find an expired
  // override type again by name.
  AbstractMeta& operator=(const AbstractMeta& other);

  // The override type; an expired one is looked up again by its dotted name
  // first (which may give an unresolved placeholder). When that gives nothing,
  // "Instance type expired: " is logged and the expired link is returned.
  const WeakPtr<Root::APINode>& GetOverrideType();
  // Stores the node and its dotted name ("" for none).
  void SetOverrideType(const StrongPtr<Root::APINode>& node);

  // Gives a new object of a user class its user members: the defaults, then,
  // outside the Editing state with a live application project, the defaults
  // again with the property scripts of the member nodes in a script context.
  void InitializeMembers(const StrongPtr<Abstract>& object, const StrongPtr<Root::APINode>& classNode);
  // The getter script's result, or (without a usable getter, or from inside
  // the getter itself) a copy of the stored value.
  Root::Variant GetScriptedProperty(const StrongPtr<Abstract>& object, const StrongPtr<Root::APINode>& property);
  // Runs the setter script with the local "Value", or (without a usable
  // setter, or from inside it) stores the value.
  void SetScriptedProperty(const StrongPtr<Abstract>& object, const StrongPtr<Root::APINode>& property,
                           const Root::Variant& value);

  std::unordered_map<String, Root::Variant> mValues;
  std::unordered_map<PropertyPath, StrongPtr<Root::Script>> mPropertyScripts;
  uint8_t mFlag = 0;
  StrongPtr<Root::ObjectResource> mObjectResource;
  std::unordered_map<const Root::APINode*, ScriptGuard> mScriptGuards;
  WeakPtr<Root::APINode> mOverrideType;
  String mOverrideTypeURI;
};

}  // namespace TAV
