#pragma once
// Root.Raw: a resource of plain bytes.
#include "base/Abstract.h"
#include "model/resource/Resource.h"
#include "model/stream/StreamMemory.h"

namespace Root {

// Data is a nested stream member, stored before the resource's members.
#define ROOT_RAW_MEMBERS(X, C)                          \
  X(C, BIND, _New, TAV::Constructor<&Raw::Func__New>)   \
  X(C, FIELD, Data, StreamMemory, , kept, field)

class Raw : public TAV::ApiObject<Raw, Resource> {
 public:
  // Destroying a raw resource still runs the resource's own steps, which the
  // resource's destruction calls directly.
  void Destructor() override {}
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  TAV_DERIVED_EQUALITY(Raw, Resource, ROOT_RAW_MEMBERS)

  TAV_DECLARE_MEMBERS(ROOT_RAW_MEMBERS)
};

}  // namespace Root
