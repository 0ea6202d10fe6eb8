// The Audio plug-in's process-wide objects.
#include "plugins/audio/RFAudio.h"

namespace Audio {

TAV::StrongPtr<Root::APINode> g_function_Audio_RFAudio_Tick;

TAV::Array<TAV::WeakPtr<RFAudio>> RFAudio::s_Audios;

namespace {
// Destroyed just before the list: a format that another process-wide object
// releases at exit finds the list gone and leaves it alone.
struct AudiosLifetime {
  ~AudiosLifetime() { RFAudio::sAudiosAlive = false; }
} gAudiosLifetime;
}  // namespace

}  // namespace Audio
