#pragma once
// Root.ObjectResource: a resource that holds an object (an application
// class's defaults, a module's node tree) and lists its instances. So far
// as far as cloning, projects and modules use it: the object and the list
// of instances, to which a clone of an instance is added. The class node,
// priming and the instance operations come with the object resources.
#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "plugins/root/resource/Instance.h"
#include "plugins/root/resource/Resource.h"

namespace Root {

class ObjectResource : public TAV::ApiObject<ObjectResource, Resource> {
 public:
  void Serialize(TAV::Serial* serial) override;
  // Records the object as one of the resource's instances and makes the
  // resource the object's object resource. An object listed already is
  // not listed twice.
  void Func_RegisterInstances(const TAV::StrongPtr<TAV::Abstract>& object);
  // Sets the object aside while the resource's data is being replaced, or
  // restores it. The object is kept as it is so far: muting comes with the
  // object's data handling.
  virtual void Func_MuteObject(bool mute) {}
  // The class node of the resource's object: the first child of the
  // resource's API node (made when missing, named "App." + the folder path
  // with "." for "/") marked primary, made when missing, named "_Res_" +
  // the resource's name.
  TAV::StrongPtr<APINode> Get_ClassNode();
  bool operator==(const ObjectResource& other) const {
    return m_Object.Ptr() == other.m_Object.Ptr() && Resource::operator==(other);
  }

  // Creates or refreshes the resource's object (nothing yet).
  virtual void Func_PrimeObject(bool refresh) {}
  // The instance after `current` in a walk of the tree under `root` (the
  // first for an empty `current`); empty at the end. The classes with
  // instance trees supply the walk.
  virtual TAV::StrongPtr<Instance> Func_GetNextInstance(const TAV::StrongPtr<TAV::Abstract>& root,
                                                        const TAV::StrongPtr<Instance>& current) {
    return nullptr;
  }

  // The object the resource describes, stored with its dynamic type.
  TAV::StrongPtr<TAV::Abstract> m_Object;
  // The instances, in the order registered; they are not owned.
  TAV::Array<TAV::WeakPtr<TAV::Abstract>> mInstances;
  // The instances by ID.
  TAV::Array<TAV::WeakPtr<Instance>> m_IDTable;
};

}  // namespace Root
