#include "plugins/root/resource/Instance.h"

#include "base/SerialMembers.h"
#include "bind/ArrayAccessors.h"

namespace Root {

void Instance::Serialize(TAV::Serial* serial) {
  serial->SetThis(GetThisStrong());
  serial->Serialize("Name", m_Name, String());
  serial->Serialize("Tags", m_Tags);
  TAV::Abstract::Serialize(serial);
}

void Instance::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

bool Instance::operator==(const Instance& other) const {
  return m_Name == other.m_Name && m_ID == other.m_ID && m_RemoteID == other.m_RemoteID &&
         m_Metadata.Ptr() == other.m_Metadata.Ptr() && m_Tags == other.m_Tags &&
         m_OwnerInstance == other.m_OwnerInstance && Equality(other);
}

TAV_DEFINE_MEMBERS(Instance, ROOT_INSTANCE_MEMBERS)

}  // namespace Root
