#pragma once
// The back-ends a render window can make, behind the VRBackend interface.
#include <memory>

#include "platform/gl/vr/VRBackend.h"

namespace platform::gl::vr {

// On the OpenXR loader's entry points (OpenXR.h).
std::unique_ptr<VRBackend> MakeOpenXRBackend();
// On the second runtime's client (VRRuntimeClient.h).
std::unique_ptr<VRBackend> MakeOpenVRBackend();

}  // namespace platform::gl::vr
