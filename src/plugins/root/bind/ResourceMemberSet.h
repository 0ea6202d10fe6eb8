#pragma once
// The resource member set: FindURI, GetURI, UpdateAPI and _Clone, which
// Root.Resource and every resource class carry under their own class nodes.
// One template over the class K gives the four entries; a class's binding
// entry list takes them with one line, ROOT_RESOURCE_MEMBER_SET(K), for the
// class node "Root." #K. The set's fifth member, _New, is K's row of the
// constructor table (plugins/root/registration/ConstructorRows.h).
//
// GetURI and UpdateAPI call the virtual operations, so the instance's own
// class answers; FindURI is K's static lookup (the resource lookup unless K
// has its own), its domain and class optional; _Clone copies through the
// virtual clone and gives the copy typed K. Errors name the called node
// ("Root::K::UpdateAPI"). Included only by binding sources: it instantiates
// the wrappers.
#include <type_traits>

#include "bind/LuaFamilies.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/resource/Resource.h"

namespace Root {

template <class K> struct ResourceMemberSet {
  static_assert(std::is_base_of_v<Resource, K>, "the resource member set is for resource classes");
  using FindURI = TAV::Function<&K::Func_FindURI, nullptr, nullptr>;
  using GetURI = TAV::Function<&K::Func_GetURI>;
  using UpdateAPI = TAV::Function<&K::Func_UpdateAPI>;
  using Clone = TAV::Clone<K>;
};

}  // namespace Root

// The binding entries of K's resource member set, each followed by a comma
// (for a BindingEntry list inside namespace Root).
#define ROOT_RESOURCE_MEMBER_SET(K)                                                        \
  TAV::BindingEntryOf<Root::ResourceMemberSet<K>::FindURI>("Root." #K, "FindURI"),         \
      TAV::BindingEntryOf<Root::ResourceMemberSet<K>::GetURI>("Root." #K, "GetURI"),       \
      TAV::BindingEntryOf<Root::ResourceMemberSet<K>::UpdateAPI>("Root." #K, "UpdateAPI"), \
      TAV::BindingEntryOf<Root::ResourceMemberSet<K>::Clone>("Root." #K, "_Clone"),
