#pragma once
// The member sets that several resource and format classes carry under
// their own class nodes, each taken by a class's binding source with one
// line for its class node. Included only by binding sources: they
// instantiate the wrappers.
//
// ROOT_RESOURCE_MEMBER_SET(K): FindURI, GetURI, UpdateAPI and _Clone, which
// Root.Resource and every resource class carry (the set's fifth member, _New,
// is a row of K's member table). GetURI and UpdateAPI call the virtual
// operations, so the instance's own class answers; FindURI is K's static
// lookup (the resource lookup unless K has its own), its domain and class
// optional; _Clone copies through the virtual clone and gives the copy typed
// K. Errors name the called node ("Root::K::UpdateAPI").
//
// ROOT_FORMAT_MEMBER_SET(K): the format base's virtual operations under a
// format class node, so the instance's own class answers. Import and Export
// give the status and leave the format's Status as it was.
// ROOT_FORMAT_CLASS(K): a format class, the set and its clone.
// ROOT_FORMAT_MEMBER_SET_AT(K, scope) and ROOT_FORMAT_CLASS_AT(K, scope):
// the same under the class node of that dotted name (another plug-in's).
//
// ROOT_OBJECT_RESOURCE_VIRTUAL_SET(K): the virtual operations of the object
// resources (ROOT_OBJECT_RESOURCE_VIRTUALS) under K's class node, with
// wrappers of K's own that call the virtual operation on the instance.
//
// ROOT_RESOURCE_MEMBER_SET_AT(K, scope) and
// ROOT_OBJECT_RESOURCE_VIRTUAL_SET_AT(K, scope): the same sets under the
// class node of that dotted name, for any plug-in's resource classes.
#include <type_traits>

#include "bind/LuaFamilies.h"
#include "model/api/APINode.h"
#include "model/resource/ObjectResource.h"
#include "model/resource/Resource.h"

namespace Root {

template <class K> struct ResourceMemberSet {
  static_assert(std::is_base_of_v<Resource, K>, "the resource member set is for resource classes");
  using FindURI = TAV::Function<&K::Func_FindURI, nullptr, nullptr>;
  using GetURI = TAV::Function<&K::Func_GetURI>;
  using UpdateAPI = TAV::Function<&K::Func_UpdateAPI>;
  using Clone = TAV::Clone<K>;
};

}  // namespace Root

// Each entry followed by a comma. The _AT forms take the class node's
// dotted name (another plug-in's class: K qualified with its namespace);
// the plain forms are for a BindingEntry list inside namespace Root.
#define ROOT_RESOURCE_MEMBER_SET_AT(K, scope)                                          \
  TAV::BindingEntryOf<Root::ResourceMemberSet<K>::FindURI>(scope, "FindURI"),          \
      TAV::BindingEntryOf<Root::ResourceMemberSet<K>::GetURI>(scope, "GetURI"),        \
      TAV::BindingEntryOf<Root::ResourceMemberSet<K>::UpdateAPI>(scope, "UpdateAPI"),  \
      TAV::BindingEntryOf<Root::ResourceMemberSet<K>::Clone>(scope, "_Clone"),
#define ROOT_RESOURCE_MEMBER_SET(K) ROOT_RESOURCE_MEMBER_SET_AT(K, "Root." #K)

// clang-format off
#define ROOT_FORMAT_MEMBER(K, scope, Name, Family) TAV::BindingEntryOf<Family<&K::Func_##Name>>(scope, #Name),
// The set under the class node of another plug-in's format class K, of
// dotted name `scope`.
#define ROOT_FORMAT_MEMBER_SET_AT(K, scope)                  \
  ROOT_FORMAT_MEMBER(K, scope, GetPriority, TAV::Function) \
  ROOT_FORMAT_MEMBER(K, scope, FileFilters, TAV::Getter)   \
  ROOT_FORMAT_MEMBER(K, scope, CanImport, TAV::Function)   \
  ROOT_FORMAT_MEMBER(K, scope, CanExport, TAV::Function)   \
  ROOT_FORMAT_MEMBER(K, scope, Import, TAV::Function)      \
  ROOT_FORMAT_MEMBER(K, scope, Export, TAV::Function)      \
  ROOT_FORMAT_MEMBER(K, scope, Initialize, TAV::Function)  \
  ROOT_FORMAT_MEMBER(K, scope, Terminate, TAV::Function)
#define ROOT_FORMAT_MEMBER_SET(K) ROOT_FORMAT_MEMBER_SET_AT(K, "Root." #K)
#define ROOT_FORMAT_CLASS_AT(K, scope) \
  ROOT_FORMAT_MEMBER_SET_AT(K, scope) TAV::BindingEntryOf<TAV::Clone<K>>(scope, "_Clone"),
#define ROOT_FORMAT_CLASS(K) ROOT_FORMAT_CLASS_AT(K, "Root." #K)

#define ROOT_OBJECT_RESOURCE_VIRTUAL(KS, Name, ...) \
  ROOT_RESOURCE_CALL(ROOT_OBJECT_RESOURCE_VIRTUAL_, ROOT_RESOURCE_UNPACK KS, Name, __VA_ARGS__)
#define ROOT_OBJECT_RESOURCE_VIRTUAL_(K, scope, Name, ...) \
  TAV::BindingEntryOf<TAV::Inherited<K, __VA_ARGS__>>(scope, #Name),
#define ROOT_RESOURCE_CALL(M, ...) M(__VA_ARGS__)
#define ROOT_RESOURCE_UNPACK(...) __VA_ARGS__
#define ROOT_OBJECT_RESOURCE_VIRTUAL_SET_AT(K, scope) \
  ROOT_OBJECT_RESOURCE_VIRTUALS(ROOT_OBJECT_RESOURCE_VIRTUAL, (K, scope))
#define ROOT_OBJECT_RESOURCE_VIRTUAL_SET(K) ROOT_OBJECT_RESOURCE_VIRTUAL_SET_AT(K, "Root." #K)
// clang-format on
