#pragma once
// Root.Instance: the base of every object that can live in an object
// resource's tree (controls, windows, scene objects). It carries a name, the
// numbers its object resource and the network layer give it, tags, free
// metadata and the instance that owns it, and answers for its surroundings:
// the resource that owns it, the script host it runs on and whether it is
// frozen. Those three answers are the defaults of a plain instance; the
// classes that live in windows and scenes give their own.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "model/MemberTable.h"

namespace TAV {
class Engine;
}

namespace Root {

class ObjectResource;

// Only the name and the tags are stored. ID is the index in the object
// resource's ID table, -1 when none. OwnerResource is the virtual getter, so
// the class of the instance answers.
#define ROOT_INSTANCE_MEMBERS(X, C)                                    \
  X(C, BIND, _New, TAV::Constructor<&Instance::Func__New>)             \
  X(C, FIELD, Name, String, , kept, field)                             \
  X(C, FIELD, ID, int32_t, -1, state, field)                           \
  X(C, FIELD, RemoteID, int32_t, -1, state, field)                     \
  X(C, FIELD, Metadata, TAV::StrongPtr<TAV::Abstract>, , state, field) \
  X(C, FIELD, Tags, TAV::Array<String>, , kept, field)                 \
  X(C, FIELD, OwnerInstance, TAV::WeakPtr<Instance>, , state, field)   \
  X(C, ARRAY, Tags, String, member, TAV::kUnlinked)                    \
  X(C, BIND, OwnerResource, TAV::Getter<&Instance::Get_OwnerResource>) \
  X(C, BIND, _Clone, TAV::Clone<Instance>)

class Instance : public TAV::ApiObject<Instance> {
 public:
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  TAV_OBJECT_EQUALITY(Instance, ROOT_INSTANCE_MEMBERS)

  // The object resource that owns the instance; none for a plain instance.
  virtual TAV::StrongPtr<ObjectResource> Get_OwnerResource() const { return {}; }
  // The script host the instance runs on; none for a plain instance.
  virtual TAV::Engine* GetEngine() const { return nullptr; }
  // Whether the instance is frozen (in design mode, raising no events).
  virtual bool IsFrozen() const { return true; }

  TAV_DECLARE_MEMBERS(ROOT_INSTANCE_MEMBERS)
};

}  // namespace Root
