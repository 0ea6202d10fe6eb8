/*
 * Stands in for an OpenXR runtime by filling the gXr table in two passes: each listed entry point
 * first gets a stub that only reports success, then those whose output matters are replaced by
 * lambdas. The table holds plain function pointers, so the lambdas capture nothing and share their
 * state through the global gXrFake. A test sets its fields before running the code under test and
 * reads the counters and recorded values afterwards. UseXrFake() leaves gXrFake as it is, so
 * values from an earlier test stay until someone assigns a new one.
 */
#pragma once
// A fake OpenXR runtime in the loader's entry-point table
// (platform::gl::vr::gXr): one headset with two views of 256 × 256 and a
// swapchain of GL images per view, session-state events on demand, hand
// controllers whose right hand presses every button. UseXrFake() puts it in
// place; DefaultXrEntryPoints() puts the loader back.
#define XR_USE_GRAPHICS_API_OPENGL
#include <openxr/openxr.h>
#include <openxr/openxr_platform.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "platform/gl/EntryPoints.h"
#include "platform/gl/vr/OpenXR.h"

namespace tavtest {

// The fake runtime: one headset with two views of 256 × 256, what it was
// given, and what it answers.
struct XrFakeRuntime {
  int instances = 0, sessions = 0, syncs = 0, beginSessions = 0, endSessions = 0;
  std::string applicationName;
  // MAX_ENUM stands for "no reference space created yet"; CreateReferenceSpace overwrites it.
  XrReferenceSpaceType space = XR_REFERENCE_SPACE_TYPE_MAX_ENUM;
  std::vector<int64_t> formats{platform::gl::constant::RGBA8};
  // Holds -1 until CreateSwapchain runs, and then the format of the latest swapchain only.
  int64_t chosenFormat = -1;
  XrVersion minGL = 0;
  XrBool32 shouldRender = XR_TRUE;
  std::deque<uint32_t> acquired;  // image indexes handed out in turn
  // The size also sets how many images each swapchain reports, even when glImages replaces the
  // names.
  std::vector<uint32_t> images{11, 12};
  // With a GL context: every swapchain gets GL textures of its own, 256 ×
  // 256, taken in turn (deleted by DeleteXrFakeTextures).
  bool glImages = false;
  std::vector<uint32_t> madeImages;
  // Counts acquires over all swapchains together, not per swapchain.
  uint32_t turn = 0;
  // One entry per EndFrame call in order; 0 marks a frame ended without layers.
  std::vector<uint32_t> layersEnded;
  std::deque<XrEventDataBuffer> events;
  // With no flag set, the hand poses count as invalid until a test sets the valid bits.
  XrSpaceLocationFlags handFlags = 0;
};
inline XrFakeRuntime gXrFake;

// Only the specialisation below has a body: it deduces the parameter list from the function
// pointer type, so each stub matches its entry's signature exactly.
template <typename F>
struct XrFakeOk;
template <typename... A>
struct XrFakeOk<XrResult (*)(A...)> {
  // Output parameters stay untouched, so an entry whose caller reads a result needs its own lambda
  // in UseXrFake().
  static XrResult Call(A...) { return XR_SUCCESS; }
};

template <typename H>
inline H XrFakeHandle(uintptr_t value) {
  return reinterpret_cast<H>(value);
}
inline XrSession XrFakeSession() { return XrFakeHandle<XrSession>(2); }

// Needs a current GL context, and leaves the new texture bound to TEXTURE_2D.
inline uint32_t XrFakeGLImage() {
  namespace k = platform::gl::constant;
  using platform::gl::gGL;
  platform::gl::Uint texture = 0;
  gGL.GenTextures(1, &texture);
  gGL.BindTexture(k::TEXTURE_2D, texture);
  gGL.TexImage2D(k::TEXTURE_2D, 0, k::RGBA8, 256, 256, 0, k::RGBA, k::UNSIGNED_BYTE, nullptr);
  gXrFake.madeImages.push_back(texture);
  return texture;
}

// Call it while the GL context is still current. Clearing the list makes a second call delete
// nothing.
inline void DeleteXrFakeTextures() {
  for (const uint32_t texture : gXrFake.madeImages) platform::gl::gGL.DeleteTextures(1, &texture);
  gXrFake.madeImages.clear();
}

inline XrResult XrFakeGLRequirements(XrInstance, XrSystemId, XrGraphicsRequirementsOpenGLKHR* out) {
  out->minApiVersionSupported = gXrFake.minGL;
  return XR_SUCCESS;
}

inline void UseXrFake() {
  using platform::gl::vr::gXr;
// For EndFrame this takes the signature from PFN_xrEndFrame. It has to run before the assignments
// below, or it would overwrite them with stubs.
#define TAVTEST_XR_OK(name) gXr.name = &XrFakeOk<PFN_xr##name>::Call;
  TAV_XR_ENTRY_POINTS(TAVTEST_XR_OK)
#undef TAVTEST_XR_OK
  gXr.CreateInstance = [](const XrInstanceCreateInfo* info, XrInstance* out) {
    ++gXrFake.instances;
    gXrFake.applicationName = info->applicationInfo.applicationName;
    *out = XrFakeHandle<XrInstance>(1);
    return XR_SUCCESS;
  };
  gXr.GetSystem = [](XrInstance, const XrSystemGetInfo*, XrSystemId* out) {
    *out = 7;
    return XR_SUCCESS;
  };
  // The requested name is not looked at: the answer is XrFakeGLRequirements for any name, so the
  // caller may only call it with that signature.
  gXr.GetInstanceProcAddr = [](XrInstance, const char*, PFN_xrVoidFunction* out) {
    *out = reinterpret_cast<PFN_xrVoidFunction>(&XrFakeGLRequirements);
    return XR_SUCCESS;
  };
  gXr.CreateSession = [](XrInstance, const XrSessionCreateInfo*, XrSession* out) {
    ++gXrFake.sessions;
    *out = XrFakeSession();
    return XR_SUCCESS;
  };
  gXr.CreateReferenceSpace = [](XrSession, const XrReferenceSpaceCreateInfo* info, XrSpace* out) {
    gXrFake.space = info->referenceSpaceType;
    *out = XrFakeHandle<XrSpace>(3);
    return XR_SUCCESS;
  };
  // Follows OpenXR's two-call pattern: a call with capacity 0 gets just the count and never
  // touches views.
  gXr.EnumerateViewConfigurationViews = [](XrInstance, XrSystemId, XrViewConfigurationType, uint32_t capacity,
                                           uint32_t* count, XrViewConfigurationView* views) {
    *count = 2;
    for (uint32_t i = 0; i < capacity && i < 2; ++i) {
      views[i].recommendedImageRectWidth = 256;
      views[i].recommendedImageRectHeight = 256;
    }
    return XR_SUCCESS;
  };
  gXr.EnumerateSwapchainFormats = [](XrSession, uint32_t capacity, uint32_t* count, int64_t* formats) {
    *count = static_cast<uint32_t>(gXrFake.formats.size());
    for (uint32_t i = 0; i < capacity && i < *count; ++i) formats[i] = gXrFake.formats[i];
    return XR_SUCCESS;
  };
  gXr.CreateSwapchain = [](XrSession, const XrSwapchainCreateInfo* info, XrSwapchain* out) {
    gXrFake.chosenFormat = info->format;
    *out = XrFakeHandle<XrSwapchain>(10);
    return XR_SUCCESS;
  };
  // With glImages, textures are made only in the call that fills the array, not in the counting
  // call; filling again makes further ones.
  gXr.EnumerateSwapchainImages = [](XrSwapchain, uint32_t capacity, uint32_t* count, XrSwapchainImageBaseHeader* out) {
    *count = static_cast<uint32_t>(gXrFake.images.size());
    auto* images = reinterpret_cast<XrSwapchainImageOpenGLKHR*>(out);
    for (uint32_t i = 0; i < capacity && i < *count; ++i) {
      images[i].image = gXrFake.glImages ? XrFakeGLImage() : gXrFake.images[i];
    }
    return XR_SUCCESS;
  };
  // Queued indexes go first. After that, glImages yields turn / 2 % 2, that is 0, 0, 1, 1, 0, 0:
  // two swapchains acquired once per frame get the same index, which changes from frame to frame.
  gXr.AcquireSwapchainImage = [](XrSwapchain, const XrSwapchainImageAcquireInfo*, uint32_t* index) {
    *index = gXrFake.acquired.empty() ? (gXrFake.glImages ? gXrFake.turn++ / 2 % 2 : 0) : gXrFake.acquired.front();
    if (!gXrFake.acquired.empty()) gXrFake.acquired.pop_front();
    return XR_SUCCESS;
  };
  gXr.WaitFrame = [](XrSession, const XrFrameWaitInfo*, XrFrameState* state) {
    state->shouldRender = gXrFake.shouldRender;
    state->predictedDisplayTime = 100;
    return XR_SUCCESS;
  };
  gXr.LocateViews = [](XrSession, const XrViewLocateInfo*, XrViewState* state, uint32_t capacity, uint32_t* count,
                       XrView* views) {
    state->viewStateFlags = XR_VIEW_STATE_ORIENTATION_VALID_BIT | XR_VIEW_STATE_POSITION_VALID_BIT;
    *count = 2;
    // View 0 gets -0.5 and view 1 gets -1.5, so a test can tell the two apart.
    for (uint32_t i = 0; i < capacity && i < 2; ++i) views[i].fov.angleLeft = -0.5f - static_cast<float>(i);
    return XR_SUCCESS;
  };
  gXr.EndFrame = [](XrSession, const XrFrameEndInfo* info) {
    gXrFake.layersEnded.push_back(info->layerCount);
    return XR_SUCCESS;
  };
  // Hands out one event per call; XR_EVENT_UNAVAILABLE tells a polling loop that the queue is
  // empty.
  gXr.PollEvent = [](XrInstance, XrEventDataBuffer* out) {
    if (gXrFake.events.empty()) return XR_EVENT_UNAVAILABLE;
    *out = gXrFake.events.front();
    gXrFake.events.pop_front();
    return XR_SUCCESS;
  };
  gXr.BeginSession = [](XrSession, const XrSessionBeginInfo*) {
    ++gXrFake.beginSessions;
    return XR_SUCCESS;
  };
  gXr.EndSession = [](XrSession) {
    ++gXrFake.endSessions;
    return XR_SUCCESS;
  };
  gXr.SyncActions = [](XrSession, const XrActionsSyncInfo*) {
    ++gXrFake.syncs;
    return XR_SUCCESS;
  };
  // Every button pressed on the right hand only; every axis at 0.25, active.
  gXr.StringToPath = [](XrInstance, const char* text, XrPath* out) {
    *out = std::string(text) == "/user/hand/right" ? 2 : 1;
    return XR_SUCCESS;
  };
  gXr.GetActionStateBoolean = [](XrSession, const XrActionStateGetInfo* info, XrActionStateBoolean* state) {
    state->isActive = XR_TRUE;
    // Path 2 is what StringToPath gives for the right hand; every other text gives 1 and reads as
    // released.
    state->currentState = info->subactionPath == 2;
    return XR_SUCCESS;
  };
  gXr.GetActionStateFloat = [](XrSession, const XrActionStateGetInfo*, XrActionStateFloat* state) {
    state->isActive = XR_TRUE;
    state->currentState = 0.25f;
    return XR_SUCCESS;
  };
  gXr.LocateSpace = [](XrSpace, XrSpace, XrTime, XrSpaceLocation* location) {
    // The height of 1.5 is written whatever the flags say, so only the flags tell whether the pose
    // counts.
    location->locationFlags = gXrFake.handFlags;
    location->pose.position.y = 1.5f;
    return XR_SUCCESS;
  };
}

// Builds the state event in the front of a generic buffer, whose type field it shares, so a reader
// sees the session-state type. The default session is the one CreateSession hands out; pass
// another to imitate an event for a foreign session.
inline XrEventDataBuffer XrFakeStateEvent(XrSessionState state, XrSession session = XrFakeSession()) {
  XrEventDataBuffer buffer{};
  buffer.type = XR_TYPE_EVENT_DATA_BUFFER;
  auto* changed = reinterpret_cast<XrEventDataSessionStateChanged*>(&buffer);
  changed->type = XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED;
  changed->session = session;
  changed->state = state;
  return buffer;
}

}  // namespace tavtest
