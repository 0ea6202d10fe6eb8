// The binding sources of the Audio plug-in: the namespace's entry points and
// playback functions, and Audio.RFAudio with the format operations under its
// class node.
#include "bind/LuaFamilies.h"
#include "plugins/audio/Audio.h"
#include "plugins/audio/RFAudio.h"
#include "plugins/audio/Registration.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/resource/ResourceMemberSet.h"

namespace Audio {

// clang-format off
ROOT_BINDING_SOURCE(Namespace,
    TAV_BINDING_ENTRIES(Audio, "Audio", AUDIO_NAMESPACE_MEMBERS))

ROOT_BINDING_SOURCE(RFAudio,
    ROOT_FORMAT_MEMBER_SET_AT(RFAudio, "Audio.RFAudio")
    TAV_BINDING_ENTRIES(RFAudio, "Audio.RFAudio", AUDIO_RF_AUDIO_MEMBERS)
    TAV_ARRAY_BINDING_ENTRIES(RFAudio, "Audio.RFAudio", AUDIO_RF_AUDIO_MEMBERS))
// clang-format on

}  // namespace Audio
