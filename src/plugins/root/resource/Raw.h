#pragma once
// Root.Raw: a resource of plain bytes.
#include "base/Abstract.h"
#include "plugins/root/resource/Resource.h"
#include "plugins/root/stream/StreamMemory.h"

namespace Root {

class Raw : public TAV::ApiObject<Raw, Resource> {
 public:
  // Destroying a raw resource still runs the resource's own steps, which the
  // resource's destruction calls directly.
  void Destructor() override {}
  // "Data" as a nested stream member, then the resource's members.
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  bool operator==(const Raw& other) const { return m_Data == other.m_Data && Resource::operator==(other); }

  StreamMemory m_Data;
};

}  // namespace Root
