#include "platform/gl/vr/VRBackends.h"

namespace platform::gl::vr {

std::unique_ptr<VRBackend> MakeOpenVRBackend() { return nullptr; }

}  // namespace platform::gl::vr
