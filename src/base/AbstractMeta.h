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
#include "plugins/root/variant/Variant.h"

namespace Root {
class APINode;
class ObjectResource;
class Script;
}  // namespace Root

namespace TAV {

class AbstractMeta {
 public:
  struct ScriptGuard {
    bool mBusy = false;
  };

  AbstractMeta() = default;
  AbstractMeta(const AbstractMeta& other) { *this = other; }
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

  std::unordered_map<String, Root::Variant> mValues;
  std::unordered_map<PropertyPath, StrongPtr<Root::Script>> mPropertyScripts;
  uint8_t mFlag = 0;
  StrongPtr<Root::ObjectResource> mObjectResource;
  std::unordered_map<const Root::APINode*, ScriptGuard> mScriptGuards;
  WeakPtr<Root::APINode> mOverrideType;
  String mOverrideTypeURI;
};

}  // namespace TAV
