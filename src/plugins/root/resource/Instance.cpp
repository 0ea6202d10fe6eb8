/*
 * Generates Instance's serialization and member table from one member list, and overwrites through
 * the shared OverwriteFrom helper.
 */
#include "model/resource/Instance.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"

namespace Root {

TAV_DEFINE_SERIALIZE_OBJECT(Instance, TAV::Abstract, ROOT_INSTANCE_MEMBERS)

void Instance::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

TAV_DEFINE_MEMBERS(Instance, ROOT_INSTANCE_MEMBERS)

}  // namespace Root
