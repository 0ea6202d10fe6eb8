#include "base/SerialMembers.h"
#include "model/resource/Resource.h"

namespace Root {

// By hand: the resource it stands for is stored as a pointer of its type.
void UnloadedResource::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  serial->SerializePointer("Resource", m_Resource, Resource::sType.lock());
  TAV::Abstract::Serialize(serial);
}

}  // namespace Root
