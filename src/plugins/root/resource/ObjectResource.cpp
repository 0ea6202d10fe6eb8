#include "plugins/root/resource/ObjectResource.h"

#include "base/AbstractMeta.h"
#include "base/SerialMembers.h"

namespace Root {

void ObjectResource::Serialize(TAV::Serial* serial) {
  serial->SetThis(GetThisStrong());
  serial->SerializeDynamic("Object", m_Object);
  Resource::Serialize(serial);
}

void ObjectResource::Func_RegisterInstances(const TAV::StrongPtr<TAV::Abstract>& object) {
  if (!object) return;
  object->GetMeta().mObjectResource = GetThis();
  for (const TAV::WeakPtr<TAV::Abstract>& instance : mInstances)
    if (instance.lock().Ptr() == object.Ptr()) return;
  mInstances.push_back(object);
}

}  // namespace Root
