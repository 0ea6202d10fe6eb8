#pragma once
// Root.ObjectResource: a resource whose content is one object, the root of
// a tree of instances (a window with its controls, a scene with its
// objects, a module). It keeps the object, its class, an optional
// stylesheet and the editor's selection, and gives the object a class in
// the API: the class node "_Res_<Name>" under the resource's App node, with
// one property per named instance and the event-handler functions of the
// instances' internal scripts. It lists, names, numbers and checks the
// instances, loads the object from its internal format (priming) and
// starts a registered copy of it.
//
// The base class walks no tree: the classes whose objects have instances
// (windows, scenes) supply Func_GetNextInstance and Func_GetInstanceParent,
// and everything here that lists instances goes through those two.
#include "base/Abstract.h"
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Variant.h"
#include "model/MemberTable.h"
#include "model/resource/Instance.h"
#include "model/resource/Resource.h"

namespace Root {

class Stylesheet;

// The members only Root.ObjectResource names; the virtual operations that
// Root.Module names again are ROOT_OBJECT_RESOURCE_VIRTUALS. The object, its
// class and the stylesheet have a stored form of the class's own body (the
// object typed, the class by its dotted name, the stylesheet by URI); the
// other fields are not stored. TypeURI keeps the dotted name of Type, so
// that Type can be found again; IDTable holds the instances by ID (an
// instance's ID is its index here). PrimingResource is the object resource
// whose object is being read, set only meanwhile.
// clang-format off
#define ROOT_OBJECT_RESOURCE_MEMBERS(X, C)                                                                  \
  X(C, BIND, _New, TAV::Constructor<&ObjectResource::Func__New>)                                            \
  X(C, FIELD, Object, TAV::StrongPtr<TAV::Abstract>, , own, accessors)                                      \
  X(C, FIELD, MutedObject, TAV::StrongPtr<TAV::Abstract>, , state, field)                                   \
  X(C, FIELD, Type, TAV::WeakPtr<APINode>, , own, accessors)                                                \
  X(C, FIELD, TypeURI, String, , link, none)                                                                \
  X(C, FIELD, Stylesheet, TAV::WeakPtr<Stylesheet>, , own, field)                                           \
  X(C, FIELD, Selected, WeakInstances, , state, field)                                                      \
  X(C, FIELD, IDTable, WeakInstances, , state, field)                                                       \
  X(C, FIELD, EditorWindow, TAV::WeakPtr<TAV::Abstract>, , state, field)                                    \
  X(C, FIELD, LastSelectManual, bool, false, state, field)                                                  \
  X(C, BIND, PrimingResource, TAV::Field<&ObjectResource::s_PrimingResource>)                               \
  X(C, ARRAY, Selected, TAV::WeakPtr<Instance>, member, TAV::kUnlinked)                                     \
  X(C, ARRAY, IDTable, TAV::WeakPtr<Instance>, member, TAV::kUnlinked)                                      \
  X(C, BIND, ClassNode, TAV::Getter<&ObjectResource::Get_ClassNode>)                                        \
  X(C, BIND, PrimeObject, (TAV::Function<&ObjectResource::Func_PrimeObject, false>))                        \
  X(C, BIND, RefreshProperties, TAV::Function<&ObjectResource::Func_RefreshProperties>)                     \
  X(C, BIND, RemoveOverrides, TAV::Function<&ObjectResource::Func_RemoveOverrides>)                         \
  X(C, BIND, MuteObject, TAV::Function<&ObjectResource::Func_MuteObject>)                                   \
  X(C, BIND, ResourceRefreshObject, (TAV::Function<&ObjectResource::Func_ResourceRefreshObject, false>))    \
  X(C, BIND, RegisterInstances, TAV::Function<&ObjectResource::Func_RegisterInstances>)                     \
  X(C, BIND, GetInstanceAllChildren, TAV::Function<&ObjectResource::Func_GetInstanceAllChildren>)           \
  X(C, BIND, IsUniqueInstanceName, TAV::Function<&ObjectResource::Func_IsUniqueInstanceName>)               \
  X(C, BIND, FindInstance, (TAV::Function<&ObjectResource::Func_FindInstance, -1>))                         \
  X(C, BIND, ValidateInstances, TAV::Function<&ObjectResource::Func_ValidateInstances>)                     \
  X(C, BIND, Start, TAV::Function<&ObjectResource::Func_Start>)

// The virtual operations, which Root.ObjectResource and Root.Module each
// name: (class, member, function, defaults of its trailing arguments). Qualified,
// so that another plug-in's object resources can name them too.
#define ROOT_OBJECT_RESOURCE_VIRTUALS(X, K)                                  \
  X(K, ApplyDefault, &Root::ObjectResource::Func_ApplyDefault)               \
  X(K, GetNextInstance, &Root::ObjectResource::Func_GetNextInstance)         \
  X(K, GetInstanceParent, &Root::ObjectResource::Func_GetInstanceParent)     \
  X(K, GetInstanceChildren, &Root::ObjectResource::Func_GetInstanceChildren) \
  X(K, Finish, &Root::ObjectResource::Func_Finish)                           \
  X(K, GetSpawnInstance, &Root::ObjectResource::Func_GetSpawnInstance)       \
  X(K, Select, &Root::ObjectResource::Func_Select)                           \
  X(K, AddInstance, &Root::ObjectResource::Func_AddInstance)                 \
  X(K, RemoveInstances, &Root::ObjectResource::Func_RemoveInstances)         \
  X(K, MoveInstances, &Root::ObjectResource::Func_MoveInstances)             \
  X(K, PropertyChanged, &Root::ObjectResource::Func_PropertyChanged)         \
  X(K, ResourceChanged, &Root::ObjectResource::Func_ResourceChanged, false)
// clang-format on

class ObjectResource : public TAV::ApiObject<ObjectResource, Resource> {
 public:
  using InstancePtr = TAV::StrongPtr<Instance>;
  using InstanceList = TAV::Array<InstancePtr>;
  using WeakInstances = TAV::Array<TAV::WeakPtr<Instance>>;

  // Made, copied and destroyed in its source: the member-wise code is long,
  // and every unit that makes one would compile it again.
  ObjectResource();
  ObjectResource(const ObjectResource& other);
  ObjectResource& operator=(const ObjectResource& other) = default;
  ~ObjectResource() override;

  // The slot after the change mark: nothing. The resource's own Destructor
  // still runs when the object goes.
  void Destructor() override {}
  // A copy holds a deep copy of the object and nothing muted.
  void CopyConstructor(const ObjectResource& source);
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  TAV_DERIVED_EQUALITY(ObjectResource, Resource, ROOT_OBJECT_RESOURCE_MEMBERS)

  // Rebuilds the class node's members: one property per named instance and
  // the handler pair of each internal event script; then the resource's
  // property, typed with the class node. Outside the editor only the
  // members users made survive a rebuild.
  void Func_UpdateAPI(const String& target, const String& description) override;
  virtual void Func_ApplyDefault() {}
  // The instance after `current` in a walk of the tree under `root` (the
  // first for an empty `current`); empty at the end.
  virtual InstancePtr Func_GetNextInstance(const TAV::StrongPtr<TAV::Abstract>& root, const InstancePtr& current) {
    return nullptr;
  }
  virtual InstancePtr Func_GetInstanceParent(const TAV::StrongPtr<TAV::Abstract>& root, const InstancePtr& instance) {
    return nullptr;
  }
  // The instances of the walk whose parent is `instance`, in walk order.
  virtual InstanceList Func_GetInstanceChildren(const TAV::StrongPtr<TAV::Abstract>& root, const InstancePtr& instance);
  // The plug-in's last step of a start (shows or places the copy).
  virtual void Func_Finish(const TAV::StrongPtr<TAV::Abstract>& root) {}
  // The first selected instance.
  virtual InstancePtr Func_GetSpawnInstance();
  virtual void Func_Select(const WeakInstances& instances) { m_Selected = instances; }
  // Names the instance and its descendants uniquely and numbers them in
  // the ID table; false (and an Error) without a parent.
  virtual bool Func_AddInstance(const InstancePtr& parent, const InstancePtr& instance, bool rename);
  // The editing operations of the classes whose objects have instances,
  // which give the arguments their meaning; nothing here.
  virtual void Func_RemoveInstances(const InstanceList& instances) {}
  virtual void Func_MoveInstances(const InstanceList& instances, int action) {}
  virtual void Func_PropertyChanged(const TAV::Array<TAV::StrongPtr<APINode>>& nodes, const TAV::Array<int>& indices,
                                    const Variant& value, int aspect, bool record, bool notify) {}
  virtual void Func_ResourceChanged(const TAV::StrongPtr<Resource>& resource, bool remove);

  const TAV::StrongPtr<TAV::Abstract>& Get_Object() const { return m_Object; }
  // A resource is refused as the object (it stays stored, and nothing else
  // changes); any other object empties the ID table and is numbered again
  // by the internal format.
  void Set_Object(const TAV::StrongPtr<TAV::Abstract>& object);
  const TAV::StrongPtr<TAV::Abstract>& Get_MutedObject() const { return m_MutedObject; }
  // The class, found again by its dotted name when it has gone.
  const TAV::WeakPtr<APINode>& Get_Type();
  void Set_Type(const TAV::WeakPtr<APINode>& type);
  // The class node: the first child of the resource's API node (made when
  // missing, named "App." + the folder with "." for "/") marked primary,
  // made when missing, named "_Res_" + the resource's name.
  TAV::StrongPtr<APINode> Get_ClassNode();
  // Sets the object aside (true) or restores it (false). Muting twice, or
  // unmuting over an object, is refused with an Error.
  void Func_MuteObject(bool mute);
  // Clears (remove) or sets again every member of the object that holds
  // this resource.
  void Func_ResourceRefreshObject(const TAV::StrongPtr<TAV::Abstract>& object, const TAV::StrongPtr<Resource>& resource,
                                  bool remove);
  // The overrides a root's instances keep: none here.
  void Func_RemoveOverrides(const TAV::StrongPtr<TAV::Abstract>& root) {}
  static TAV::StrongPtr<TAV::Abstract> Func_FindURI(const String& uri, TAV::StrongPtr<TAV::Abstract> domain,
                                                    TAV::StrongPtr<APINode> type) {
    return Resource::Func_FindURI(uri, domain, type);
  }

  // The instance's children, then each child's descendants in turn.
  InstanceList Func_GetInstanceAllChildren(const TAV::StrongPtr<TAV::Abstract>& root, const InstancePtr& instance);
  bool Func_IsUniqueInstanceName(const InstancePtr& instance, const String& name);
  // The first descendant of `instance` that is of the type, has the name
  // and the ID (-1: any), each when given; failing that, the last named
  // instance reached through the root's members that matches.
  InstancePtr Func_FindInstance(const TAV::StrongPtr<TAV::Abstract>& root, const InstancePtr& instance,
                                const TAV::StrongPtr<APINode>& type, const String& name, int32_t id = -1);
  // The names of the instances with a null child or of a class that is no
  // instance; ["root"] without an object.
  TAV::Array<String> Func_ValidateInstances();
  // Gives the root the class node as its type and its named instances as
  // its variables, and puts it in the resource's scope variable in place of
  // the unloaded placeholder.
  void Func_RegisterInstances(const TAV::StrongPtr<TAV::Abstract>& root);
  // Loads the object through the internal format when there is none yet
  // (then always refreshes), else refreshes when asked.
  virtual void Func_PrimeObject(bool refresh = false);
  // Styles the instances and runs their property scripts.
  void Func_RefreshProperties(const TAV::StrongPtr<TAV::Abstract>& root, bool applyStyles);
  // Primes the object and, once the resource has finished loading, starts
  // a registered copy of it unless one runs already.
  void Func_Start();

  TAV_DECLARE_MEMBERS(ROOT_OBJECT_RESOURCE_MEMBERS)
  static TAV::WeakPtr<ObjectResource> s_PrimingResource;

 private:
  // Every instance of the walk under the root, in walk order.
  InstanceList AllInstances(const TAV::StrongPtr<TAV::Abstract>& root);
  // The handler pair for the instance's event, unless the class node holds it.
  void AddEventHandlers(const TAV::StrongPtr<APINode>& classNode, const Instance& instance,
                        const TAV::StrongPtr<APINode>& instanceType, const String& event);
  // The resource's variable in its scope ("App", or its project's).
  Variant* ScopeVariable();
  void StartNow();
  // Func_RegisterInstances over the root's instances walked already.
  void RegisterInstances(const TAV::StrongPtr<TAV::Abstract>& root, const InstanceList& instances);
};

}  // namespace Root
