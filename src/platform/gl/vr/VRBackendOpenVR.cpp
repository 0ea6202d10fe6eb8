// The back-end of the second VR runtime, on its client (VRRuntimeClient.h):
// each eye draws into a multisampled target of the runtime's recommended
// size, resolved into a plain texture that the compositor gets after the
// window's swap; tracking comes from the compositor's pose wait. Nothing
// logs: the texts travel in the results.
#include <cmath>
#include <cstdio>

#include "platform/gl/EntryPoints.h"
#include "platform/gl/vr/VRBackends.h"
#include "platform/gl/vr/VRRuntimeClient.h"

namespace platform::gl::vr {

namespace {

namespace k = constant;

// The client of a system without the runtime's client library.
class NoVRRuntimeClient final : public VRRuntimeClient {
 public:
  // This answer sends init down its failure branch, which builds its message from the text below
  // and returns before asking for an interface. The backend then keeps mSystem null and reports
  // itself as not running.
  int32_t Init(int32_t) override { return kVRInitInstallationNotFound; }
  void Shutdown() override {}
  const char* GetInitErrorAsEnglishDescription(int32_t) override { return "No VR runtime is installed."; }
  VRSystemInterface* System(const char*) override { return nullptr; }
  VRCompositorInterface* Compositor(const char*) override { return nullptr; }
  VRInputInterface* Input(const char*) override { return nullptr; }
};

// The GL names of one eye, where 0 stands for not created. GL ignores deletion of name 0, so
// shutdown can free an eye whose target was never made.
struct VREyeTarget {
  Uint depth = 0, colour = 0, renderFrameBuffer = 0, resolve = 0, resolveFrameBuffer = 0;
};

// Device class letters, by the runtime's class numbers.
char VRClassLetter(VRDeviceClass deviceClass) {
  switch (deviceClass) {
    case VRDeviceClass::Invalid: return 'I';
    case VRDeviceClass::Headset: return 'H';
    case VRDeviceClass::Controller: return 'C';
    case VRDeviceClass::GenericTracker: return 'G';
    case VRDeviceClass::TrackingReference: return 'T';
  }
  // Reached for a class number outside the enumerators. Like the letters above it is nonzero, so a
  // stored class can be told from the 0 of a device not yet classified.
  return '?';
}

// Drives one runtime session from init to shutdown. mSystem doubles as the started flag, while a
// null mCompositor marks a runtime that runs but cannot show frames. A frame goes beginFrame, then
// beginEye and endEye for each eye, then endFrame.
class VRBackendOpenVR final : public VRBackend {
 public:
  bool locateHand(int32_t hand, VRPose& pose) override {
    if (hand < 0 || hand > 1) return false;
    // Device index 0 is the headset, so 0 can mean that no controller has been found for this
    // hand. The matrix is the last valid one UpdateTracking stored, so a controller that loses
    // tracking still yields its old pose.
    const uint32_t device = hand == 0 ? mLeftController : mRightController;
    if (device == 0) return false;
    pose = VRPoseFromMatrix(mDeviceMatrices[device]);
    return true;
  }

  void init(VRResult& result, int32_t, const std::string&) override {
    mStatus = {};
    int32_t error = gVRRuntimeClient->Init(kVRApplicationScene);
    if (error == kVRInitNone) {
      mSystem = gVRRuntimeClient->System(kVRSystemVersion);
      if (!mSystem) {
        // The runtime has already started here, and shutdown does nothing while mSystem is null,
        // so it must be stopped on the spot.
        gVRRuntimeClient->Shutdown();
        error = kVRInitInterfaceNotFound;
      }
    }
    if (error != kVRInitNone) {
      mSystem = nullptr;
      char text[1024];
      // The text is cut to 1023 characters and a terminator if the runtime's description is
      // longer.
      std::snprintf(text, sizeof text, "Unable to init VR runtime: %s",
                    gVRRuntimeClient->GetInitErrorAsEnglishDescription(error));
      mStatus.result.message = text;
      result = mStatus.result;
      return;
    }
    // Without a compositor the runtime stays started, and the frame
    // operations leave the compositor alone.
    mCompositor = gVRRuntimeClient->Compositor(kVRCompositorVersion);
    if (!mCompositor) {
      mStatus.result.message = "Compositor initialization failed.";
      result = mStatus.result;
      return;
    }
    // The size must be known before the targets are made, since MakeEyeTarget, the viewport and
    // the resolve blit all use it.
    mSystem->GetRecommendedRenderTargetSize(mWidth, mHeight);
    for (VREyeTarget& eye : mEyes) MakeEyeTarget(eye);
    mStatus.viewport[2] = static_cast<int32_t>(mWidth);
    mStatus.viewport[3] = static_cast<int32_t>(mHeight);
    mStatus.result.success = true;
    result = mStatus.result;
  }

  void shutdown(bool) override {
    // A null mSystem means nothing was started or it is already stopped, so the destructor can
    // call this after an explicit shutdown.
    if (!mSystem) return;
    gVRRuntimeClient->Shutdown();
    mSystem = nullptr;
    mCompositor = nullptr;
    for (VREyeTarget& eye : mEyes) {
      gGL.DeleteRenderbuffers(1, &eye.depth);
      gGL.DeleteTextures(1, &eye.colour);
      gGL.DeleteTextures(1, &eye.resolve);
      gGL.DeleteFramebuffers(1, &eye.renderFrameBuffer);
      gGL.DeleteFramebuffers(1, &eye.resolveFrameBuffer);
      // Zeroed names keep a later shutdown from deleting names that GL may have handed out again.
      eye = {};
    }
  }

  // A running runtime is left as it is and the result is merely cleared; a full init happens when
  // there is no system.
  void reinit(VRResult& result) override {
    if (mSystem) {
      result = {};
      return;
    }
    init(result, 0, std::string());
  }

  void beginFrame(VRFrameState& state) override {
    state = {};
    if (!mSystem) {
      state.result.message = "VR not setup";
      return;
    }
    // Nothing is drawn for a runtime without a compositor.
    if (!mCompositor) return;
    // Waits in the compositor for this frame's poses, so it must come before beginEye, which reads
    // the stored headset pose.
    UpdateTracking();
    state.shouldRender = true;
  }

  void beginEye(int32_t eye, VREyeView& view) override {
    view = {};
    if (eye == 0 || eye == 1) {
      const VREyeTarget& target = mEyes[eye];
      // getFrameBuffer hands this name out until endEye sets it back to 0.
      mCurrentFrameBuffer = target.renderFrameBuffer;
      gGL.BindFramebuffer(k::FRAMEBUFFER, target.renderFrameBuffer);
      view.texture = target.colour;
      if (mSystem) {
        float left = 0, right = 0, top = 0, bottom = 0;
        mSystem->GetProjectionRaw(eye, left, right, top, bottom);
        // The raw projection holds tangents of the half angles, and atan turns them into radians:
        // a left edge of -1 becomes about -0.785, which is 45 degrees.
        view.fov[0] = std::atan(left);
        view.fov[1] = std::atan(right);
        view.fov[2] = std::atan(bottom);
        view.fov[3] = std::atan(top);
        const VRPose eyeToHead = VRPoseFromMatrix(mSystem->GetEyeToHeadTransform(eye));
        for (int i = 0; i < 4; ++i) view.orientation[i] = mHeadsetOrientation[i];
        for (int i = 0; i < 3; ++i) view.position[i] = mHeadsetPosition[i] + eyeToHead.position[i];
      }
    }
    gGL.Viewport(0, 0, static_cast<Sizei>(mWidth), static_cast<Sizei>(mHeight));
    for (int i = 0; i < 4; ++i) view.viewport[i] = mStatus.viewport[i];
  }

  void endEye(VRResult& result, int32_t eye) override {
    result = {};
    mCurrentFrameBuffer = 0;
    if (eye != 0 && eye != 1) return;
    const VREyeTarget& target = mEyes[eye];
    // Reading from the multisampled buffer and drawing into the plain one makes the blit a
    // resolve. GL demands equal source and destination rectangles for that, hence the same w and h
    // twice. Depth is not copied, as the compositor is given colour alone.
    gGL.BindFramebuffer(k::READ_FRAMEBUFFER, target.renderFrameBuffer);
    gGL.BindFramebuffer(k::DRAW_FRAMEBUFFER, target.resolveFrameBuffer);
    const Int w = static_cast<Int>(mWidth), h = static_cast<Int>(mHeight);
    gGL.BlitFramebuffer(0, 0, w, h, 0, 0, w, h, k::COLOR_BUFFER_BIT, k::LINEAR);
    gGL.BindFramebuffer(k::READ_FRAMEBUFFER, 0);
    gGL.BindFramebuffer(k::DRAW_FRAMEBUFFER, 0);
  }

  // Submits the resolve textures, so both eyes must have been through endEye first or the
  // compositor gets an older image.
  void endFrame(VRResult& result) override {
    result = {};
    if (!mSystem || !mCompositor) return;
    for (int eye = 0; eye < 2; ++eye)
      mCompositor->Submit(eye, VRTexture{mEyes[eye].resolve, kVRTextureOpenGL, kVRColorSpaceGamma});
  }

  void pollEvents(VRResult& result) override {
    result = {};
    if (!mSystem) return;
    unsigned char event[64];
    // Empties the runtime's queue and drops the events; the loop ends when the runtime reports
    // none left.
    while (mSystem->PollNextEvent(event, sizeof event)) {
    }
    if (VRInputInterface* input = gVRRuntimeClient->Input(kVRInputVersion)) {
      unsigned char activeSet[32] = {};
      input->UpdateActionState(activeSet, sizeof activeSet, 1);
    }
  }

  bool needsInit() const override { return !mSystem; }
  uint32_t getFrameBuffer() const override { return mCurrentFrameBuffer; }
  void getStatus(VRResult& result) const override { result = mStatus.result; }
  bool isRunning() const override { return mSystem != nullptr; }

  ~VRBackendOpenVR() override { shutdown(true); }

 private:
  // The eye's multisampled target and its resolve target; false when the
  // resolve frame buffer is not complete.
  bool MakeEyeTarget(VREyeTarget& eye) {
    const Sizei w = static_cast<Sizei>(mWidth), h = static_cast<Sizei>(mHeight);
    gGL.GenFramebuffers(1, &eye.renderFrameBuffer);
    gGL.BindFramebuffer(k::FRAMEBUFFER, eye.renderFrameBuffer);
    gGL.GenRenderbuffers(1, &eye.depth);
    gGL.BindRenderbuffer(k::RENDERBUFFER, eye.depth);
    // Depth and colour must have the same sample count, 4 here, or the frame buffer is incomplete.
    // A change has to be made in both storage calls.
    gGL.RenderbufferStorageMultisample(k::RENDERBUFFER, 4, k::DEPTH_COMPONENT, w, h);
    gGL.FramebufferRenderbuffer(k::FRAMEBUFFER, k::DEPTH_ATTACHMENT, k::RENDERBUFFER, eye.depth);
    gGL.GenTextures(1, &eye.colour);
    gGL.BindTexture(k::TEXTURE_2D_MULTISAMPLE, eye.colour);
    // The last argument asks for fixed sample locations, which GL requires of a multisampled
    // texture that shares a frame buffer with a renderbuffer.
    gGL.TexImage2DMultisample(k::TEXTURE_2D_MULTISAMPLE, 4, k::RGBA8, w, h, 1);
    gGL.FramebufferTexture2D(k::FRAMEBUFFER, k::COLOR_ATTACHMENT0, k::TEXTURE_2D_MULTISAMPLE, eye.colour, 0);
    gGL.GenFramebuffers(1, &eye.resolveFrameBuffer);
    gGL.BindFramebuffer(k::FRAMEBUFFER, eye.resolveFrameBuffer);
    gGL.GenTextures(1, &eye.resolve);
    gGL.BindTexture(k::TEXTURE_2D, eye.resolve);
    gGL.TexParameteri(k::TEXTURE_2D, k::TEXTURE_MIN_FILTER, k::LINEAR);
    // The texture has level 0 alone, and capping the level range there keeps it complete for
    // whoever samples it.
    gGL.TexParameteri(k::TEXTURE_2D, k::TEXTURE_MAX_LEVEL, 0);
    gGL.TexImage2D(k::TEXTURE_2D, 0, k::RGBA8, w, h, 0, k::RGBA, k::UNSIGNED_BYTE, nullptr);
    gGL.FramebufferTexture2D(k::FRAMEBUFFER, k::COLOR_ATTACHMENT0, k::TEXTURE_2D, eye.resolve, 0);
    if (gGL.CheckFramebufferStatus(k::FRAMEBUFFER) != k::FRAMEBUFFER_COMPLETE) return false;
    gGL.BindFramebuffer(k::FRAMEBUFFER, 0);
    return true;
  }

  // Refreshes the poses, finds the controllers and reads their input, in that order, because
  // ReadController needs both the fresh poses and the device indices set in the loop.
  void UpdateTracking() {
    mCompositor->WaitGetPoses(mPoses, kVRMaxDevices, nullptr, 0);
    for (uint32_t device = 0; device < kVRMaxDevices; ++device) {
      // A device without a valid pose keeps its previous matrix, and an unclassified one is tried
      // again next frame.
      if (!mPoses[device].poseIsValid) continue;
      mDeviceMatrices[device] = mPoses[device].deviceToAbsoluteTracking;
      if (mDeviceClasses[device] != 0) continue;
      // Class and role are taken once, when the device is first seen.
      mDeviceClasses[device] = VRClassLetter(mSystem->GetTrackedDeviceClass(device));
      if (mDeviceClasses[device] != 'C') continue;
      const VRControllerRole role = mSystem->GetControllerRoleForTrackedDeviceIndex(device);
      if (role == VRControllerRole::LeftHand) mLeftController = device;
      if (role == VRControllerRole::RightHand) mRightController = device;
    }
    mHeadsetValid = mPoses[0].poseIsValid;
    // When the headset loses tracking, the last good orientation and position stay in use for the
    // eyes.
    if (mHeadsetValid) {
      mHeadsetMatrix = mPoses[0].deviceToAbsoluteTracking;
      const VRPose headset = VRPoseFromMatrix(mHeadsetMatrix);
      for (int i = 0; i < 4; ++i) mHeadsetOrientation[i] = headset.orientation[i];
      for (int i = 0; i < 3; ++i) mHeadsetPosition[i] = headset.position[i];
    }
    ReadController(0, mLeftController);
    ReadController(1, mRightController);
  }

  // The A button, the trigger and the thumbstick of one hand's controller.
  void ReadController(int hand, uint32_t device) {
    // Input is skipped for an absent or untracked controller, so its buttons and axes keep their
    // earlier values.
    if (device == 0 || !mPoses[device].poseIsValid) return;
    VRControllerState state{};
    if (!mSystem->GetControllerState(device, state, sizeof state)) return;
    mButtons[hand * kButtons] = (state.buttonPressed & kVRButtonA) != 0;
    for (int axis = 0; axis < kVRControllerAxes; ++axis) {
      // The meaning of an axis slot differs between controllers, so the type of each is asked for
      // through consecutive property numbers starting at the first axis.
      const auto type = static_cast<VRAxisType>(mSystem->GetInt32TrackedDeviceProperty(device, kVRPropAxis0Type + axis));
      if (type == VRAxisType::Joystick) {
        // Within a hand's block, slot 0 is the trigger and slots 2 and 3 are the thumbstick's x
        // and y, the same order the OpenXR action table uses. Slot 1 is not written here.
        mAxes[hand * kAxes + 2] = state.axis[axis].x;
        mAxes[hand * kAxes + 3] = state.axis[axis].y;
      } else if (type == VRAxisType::Trigger) {
        mAxes[hand * kAxes] = state.axis[axis].x;
      }
    }
  }

  VRSystemInterface* mSystem = nullptr;
  VRCompositorInterface* mCompositor = nullptr;
  uint32_t mWidth = 0, mHeight = 0;
  Uint mCurrentFrameBuffer = 0;
  struct {
    VRResult result;
    int32_t viewport[4] = {};
  } mStatus;
  VRTrackedDevicePose mPoses[kVRMaxDevices] = {};
  // A letter from VRClassLetter, or 0 until the device first has a valid pose.
  char mDeviceClasses[kVRMaxDevices] = {};
  VRMatrix34 mDeviceMatrices[kVRMaxDevices] = {};
  VRMatrix34 mHeadsetMatrix = {};
  // Stored as x, y, z, w, and starting at the identity rotation so that the eyes have a usable
  // orientation before the first valid pose.
  float mHeadsetOrientation[4] = {0, 0, 0, 1};
  float mHeadsetPosition[3] = {};
  bool mHeadsetValid = false;
  // Indices into mPoses and mDeviceMatrices; 0 means none found.
  uint32_t mLeftController = 0, mRightController = 0;
  VREyeTarget mEyes[2];
};

}  // namespace

// The function-local static is built on first use, so the pointer below gets a constructed client
// whatever the order of static initialisation.
VRRuntimeClient& NoVRRuntime() {
  static NoVRRuntimeClient sClient;
  return sClient;
}
VRRuntimeClient* gVRRuntimeClient = &NoVRRuntime();

// Takes the position from the fourth column and turns the 3x3 rotation into a quaternion. The
// branches pick a component that is not near zero to divide by, which keeps the result accurate;
// the matrix must be a pure rotation without scale.
VRPose VRPoseFromMatrix(const VRMatrix34& matrix) {
  const auto& m = matrix.m;
  VRPose pose;
  pose.position[0] = m[0][3];
  pose.position[1] = m[1][3];
  pose.position[2] = m[2][3];
  float x, y, z, w;
  const float t = m[0][0] + m[1][1] + m[2][2];
  if (t > 0) {
    // For the identity t is 3, so s is 0.5 / 2 = 0.25, w is 1 and x, y and z are 0.
    const float s = 0.5f / std::sqrt(t + 1);
    w = 0.25f / s;
    x = (m[2][1] - m[1][2]) * s;
    y = (m[0][2] - m[2][0]) * s;
    z = (m[1][0] - m[0][1]) * s;
  } else if (m[0][0] > m[1][1] && m[0][0] > m[2][2]) {
    // A half turn about x has the diagonal 1, -1, -1, so t is -1 and this branch runs: s is 2 *
    // sqrt(4) = 4, x is 1 and w is 0.
    const float s = 2 * std::sqrt(1 + m[0][0] - m[1][1] - m[2][2]);
    w = (m[2][1] - m[1][2]) / s;
    x = 0.25f * s;
    y = (m[0][1] + m[1][0]) / s;
    z = (m[0][2] + m[2][0]) / s;
  } else if (m[1][1] > m[2][2]) {
    const float s = 2 * std::sqrt(1 + m[1][1] - m[0][0] - m[2][2]);
    w = (m[0][2] - m[2][0]) / s;
    x = (m[0][1] + m[1][0]) / s;
    y = 0.25f * s;
    z = (m[1][2] + m[2][1]) / s;
  } else {
    // Also takes ties between the second and third diagonal entries. A half turn about z, with the
    // diagonal -1, -1, 1, gives s = 4 and z = 1.
    const float s = 2 * std::sqrt(1 + m[2][2] - m[0][0] - m[1][1]);
    w = (m[1][0] - m[0][1]) / s;
    x = (m[0][2] + m[2][0]) / s;
    y = (m[1][2] + m[2][1]) / s;
    z = 0.25f * s;
  }
  pose.orientation[0] = x;
  pose.orientation[1] = y;
  pose.orientation[2] = z;
  pose.orientation[3] = w;
  return pose;
}

std::unique_ptr<VRBackend> MakeOpenVRBackend() { return std::make_unique<VRBackendOpenVR>(); }

}  // namespace platform::gl::vr
