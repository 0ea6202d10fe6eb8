#pragma once
// Root.ObjectResource: a resource that defines an application class and
// holds its instances. So far only as far as cloning uses it: the list of
// its instances, to which a clone of an instance is added.
#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"

namespace Root {

class ObjectResource : public TAV::ApiObject<ObjectResource> {
 public:
  // Records the object as one of the resource's instances and makes the
  // resource the object's object resource. An object listed already is
  // not listed twice.
  void Func_RegisterInstances(const TAV::StrongPtr<TAV::Abstract>& object);

  // The instances, in the order registered; they are not owned.
  TAV::Array<TAV::WeakPtr<TAV::Abstract>> mInstances;
};

}  // namespace Root
