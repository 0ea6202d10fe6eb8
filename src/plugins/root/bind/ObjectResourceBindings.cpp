// The virtual operations of the object resources as scripts call them.
// Root.ObjectResource and Root.Module each name them (the classes of other
// plug-ins override them); the set is one template over the class,
// instantiated once per class node, so each class has wrappers of its own
// that call the virtual operation on the instance.
#include <vector>

#include "bind/LuaFamilies.h"
#include "plugins/root/api/APINode.h"
#include "plugins/root/bind/PropertyBindings.h"
#include "plugins/root/project/Plugin.h"
#include "plugins/root/resource/ObjectResource.h"

namespace Root {

namespace {

// The virtual set of object-resource class K under the class node `scope`.
template <class K> void AddVirtualSet(std::vector<TAV::BindingEntry>& entries, const char* scope) {
#define ROOT_OBJECT_RESOURCE_VIRTUAL(Name, ...) TAV::BindingEntryOf<TAV::Inherited<K, __VA_ARGS__>>(scope, #Name),
  entries.insert(entries.end(), {ROOT_OBJECT_RESOURCE_VIRTUALS(ROOT_OBJECT_RESOURCE_VIRTUAL)});
#undef ROOT_OBJECT_RESOURCE_VIRTUAL
}

}  // namespace

std::span<const TAV::BindingEntry> ObjectResourceBindingEntries() {
  static const std::vector<TAV::BindingEntry> sEntries = [] {
    std::vector<TAV::BindingEntry> entries;
    AddVirtualSet<ObjectResource>(entries, "Root.ObjectResource");
    AddVirtualSet<Module>(entries, "Root.Module");
    return entries;
  }();
  return sEntries;
}

}  // namespace Root
