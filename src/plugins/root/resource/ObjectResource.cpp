#include "plugins/root/resource/ObjectResource.h"

#include "base/AbstractMeta.h"

namespace Root {

void ObjectResource::Func_RegisterInstances(const TAV::StrongPtr<TAV::Abstract>& object) {
  if (!object) return;
  object->GetMeta().mObjectResource = GetThis();
  for (const TAV::WeakPtr<TAV::Abstract>& instance : mInstances)
    if (instance.lock().Ptr() == object.Ptr()) return;
  mInstances.push_back(object);
}

}  // namespace Root
