#include "base/Abstract.h"

#include "base/Serial.h"

#include "base/AbstractMeta.h"
#include "base/Log.h"
#include "base/UserMembers.h"
#include "model/api/APINode.h"
#include "model/system/SystemInfo.h"

namespace TAV {

WeakPtr<Root::APINode> Abstract::sType;

Abstract::Abstract(const Abstract& other) : mMeta(other.mMeta ? new AbstractMeta(*other.mMeta) : nullptr) {}

Abstract& Abstract::operator=(const Abstract& other) {
  if (this == &other) return *this;
  if (!other.mMeta) {
    delete mMeta;
    mMeta = nullptr;
  } else if (mMeta) {
    *mMeta = *other.mMeta;
  } else {
    mMeta = new AbstractMeta(*other.mMeta);
  }
  return *this;
}

Abstract::~Abstract() {
  // An object of an application class may have registered ticks of its class.
  if (mMeta && !mMeta->mOverrideType.expired()) Root::SystemInfo::Func_UnregisterTicks(this);
  delete mMeta;
}

const WeakPtr<Root::APINode>& Abstract::TypeOrOverride(const WeakPtr<Root::APINode>& own, bool baseType) const {
  if (baseType || !mMeta) return own;
  const WeakPtr<Root::APINode>& override = mMeta->GetOverrideType();
  return override.expired() ? own : override;
}

const WeakPtr<Root::APINode>& Abstract::GetType(bool baseType) const { return TypeOrOverride(sType, baseType); }

// Generated classes serialise their own members, then call this last: the
// members of application classes, then the property scripts.
void Abstract::Serialize(Serial* serial) {
  // Without a meta record the object is of its native class alone (an
  // application class is named by the record's override type, its values
  // kept there), so it has no user members, and its property scripts are
  // an empty map that is made only when the stored form holds some.
  if (mMeta) SerializeUserMembers(*this, serial);
  serial->SerializePropertyScripts(*this);
}

void Abstract::Link(Serial* serial) {}

StrongPtr<Abstract> Abstract::AbstractClone() {
  StrongPtr<Abstract> clone = NewPtr<Abstract>(*this);
  clone->CopyConstructor(*this);
  clone->PostInit();
  return clone;
}

void Abstract::Overwrite(StrongPtr<Abstract> other) {
  Log(0, Level::Error, "Overwrite() not implemented for this type.");
}

void Abstract::CopyEvents() {}

String Abstract::Func_GetURI() const {
  Log(0, Level::Error, "GetURI() not implemented for: " + GetType(false)->Func_GetURI());
  return String();
}

StrongPtr<Abstract> Abstract::Func__New() { return NewObject<Abstract>(); }

// The user-class part: the ticks of the class while the system runs, and
// the read-only default overrides, which take effect at creation.
void Abstract::PostInit() {
  // An object without a meta record is of its native class (see Serialize).
  if (!mMeta) return;
  StrongPtr<Root::APINode> type = GetType(false).lock();
  if (!type || !IsUserNode(*type)) return;
  Array<StrongPtr<Root::APINode>> chain = ClassChain(type);
  RegisterUserTicks(*this, chain);
  StrongPtr<Abstract> self = GetThisStrong();
  for (const StrongPtr<Root::APINode>& node : chain) {
    if (!IsUserNode(*node)) continue;
    Array<StrongPtr<Root::APINode>> children = node->Get_Children();
    for (const StrongPtr<Root::APINode>& child : children) {
      if (child && child->Has(Root::Enum_APINodeFlags::E_override) && child->Has(Root::Enum_APINodeFlags::E_readonly))
        InitMember(self, GetMeta(), child, true, nullptr);
    }
  }
}

AbstractMeta& Abstract::GetMeta() {
  if (!mMeta) mMeta = new AbstractMeta();
  return *mMeta;
}

bool Abstract::Equality(const Abstract& other) const {
  if (!mMeta) return true;
  for (const auto& [key, value] : mMeta->mValues) {
    if (!other.mMeta) return false;
    auto found = other.mMeta->mValues.find(key);
    if (found == other.mMeta->mValues.end() || !(found->second == value)) return false;
  }
  return true;
}

AbstractMeta::AbstractMeta() = default;
AbstractMeta::AbstractMeta(const AbstractMeta& other) { *this = other; }
AbstractMeta::~AbstractMeta() = default;

AbstractMeta& AbstractMeta::operator=(const AbstractMeta& other) {
  if (this == &other) return *this;
  mValues = other.mValues;
  mPropertyScripts = other.mPropertyScripts;
  mObjectResource = other.mObjectResource;
  mFlag = other.mFlag;
  mOverrideType = other.mOverrideType;
  return *this;
}

const WeakPtr<Root::APINode>& AbstractMeta::GetOverrideType() {
  if (mOverrideType.expired() && !mOverrideTypeURI.empty()) {
    StrongPtr<Root::APINode> found = Root::APINode::Func_FindURI(mOverrideTypeURI, {}, {});
    if (found) {
      mOverrideType = found;
    } else {
      Log(0, Level::Warning, "Instance type expired: " + mOverrideTypeURI);
    }
  }
  return mOverrideType;
}

void AbstractMeta::SetOverrideType(const StrongPtr<Root::APINode>& node) {
  mOverrideType = node;
  mOverrideTypeURI = node ? node->Func_GetURI() : String();
}

}  // namespace TAV
