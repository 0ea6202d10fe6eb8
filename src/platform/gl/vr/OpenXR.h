#pragma once
// The OpenXR loader's entry points that the OpenXR back-end calls, in one
// table: tests put a fake runtime in its place (the table is a plain
// structure; DefaultXrEntryPoints() is the loader's).
#include <openxr/openxr.h>

namespace platform::gl::vr {

// X(name): every entry point, named without its "xr" prefix.
#define TAV_XR_ENTRY_POINTS(X)                                                                                   \
  X(CreateInstance) X(DestroyInstance) X(GetInstanceProcAddr) X(GetSystem) X(GetSystemProperties)                 \
  X(CreateSession) X(DestroySession) X(BeginSession) X(EndSession) X(CreateActionSet) X(DestroyActionSet)         \
  X(StringToPath) X(CreateAction) X(SuggestInteractionProfileBindings) X(CreateActionSpace)                       \
  X(AttachSessionActionSets) X(CreateReferenceSpace) X(DestroySpace) X(LocateSpace)                               \
  X(EnumerateViewConfigurationViews) X(EnumerateSwapchainFormats) X(CreateSwapchain) X(DestroySwapchain)          \
  X(EnumerateSwapchainImages) X(AcquireSwapchainImage) X(WaitSwapchainImage) X(ReleaseSwapchainImage)             \
  X(WaitFrame) X(BeginFrame) X(EndFrame) X(LocateViews) X(PollEvent) X(SyncActions) X(GetActionStateBoolean)      \
  X(GetActionStateFloat) X(GetActionStatePose)

#define TAV_XR_ENTRY_SLOT(name) PFN_xr##name name;
struct XrEntryPoints {
  TAV_XR_ENTRY_POINTS(TAV_XR_ENTRY_SLOT)
};
#undef TAV_XR_ENTRY_SLOT

// The table the OpenXR back-end calls through.
extern XrEntryPoints gXr;
const XrEntryPoints& DefaultXrEntryPoints();

}  // namespace platform::gl::vr
