// The resources of plain bytes and of sounds.
#include "base/SerialMembers.h"
#include "model/api/APINode.h"
#include "plugins/root/resource/Audio.h"
#include "plugins/root/resource/Raw.h"

namespace Root {

TAV_DEFINE_SERIALIZE_OBJECT(Raw, Resource, ROOT_RAW_MEMBERS)

void Raw::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

TAV_DEFINE_SERIALIZE_OBJECT(Audio, Resource, ROOT_AUDIO_MEMBERS)

void Audio::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

Time Audio::Get_Length() const {
  // Another plug-in's class: found by name, absent while that plug-in is.
  TAV::StrongPtr<APINode> type = APINode::Func_FindURI("Audio.RFAudio", {}, {});
  if (!type || type->Is(Enum_APINodeType::E_unresolved) || !sLengthOfFormat) return Time();
  TAV::StrongPtr<ResourceFormat> format = Func_FindFormat(type);
  return format ? sLengthOfFormat(*format) : Time();
}

}  // namespace Root
