// In-place access to a variant's store for serialisers: the store of one
// representation by its C++ type, and the instances of a structure array.
#include "base/Variant.h"
#include "plugins/root/variant/VariantStore.h"

namespace Root {

template <class T> T* Variant::ValueSlot() { return VariantAccess::Slot<T>(*this); }

#define ROOT_VARIANT_SLOT_INSTANCE(T, Name) template T* Variant::ValueSlot<T>();
ROOT_VARIANT_RAW_VALUES(ROOT_VARIANT_SLOT_INSTANCE)
#undef ROOT_VARIANT_SLOT_INSTANCE

TAV::Array<void*>* Variant::StructureArraySlot() {
  OwnedStructures* owned = VariantAccess::Slot<OwnedStructures>(*this);
  return owned ? &owned->mInstances : nullptr;
}

void Variant::ReleaseDroppedStructures(const TAV::Array<void*>& before) {
  OwnedStructures* owned = VariantAccess::Slot<OwnedStructures>(*this);
  if (!owned) return;
  for (void* instance : before) {
    bool kept = false;
    for (void* held : owned->mInstances) kept = kept || held == instance;
    if (!kept) owned->Release(instance);
  }
}

}  // namespace Root
