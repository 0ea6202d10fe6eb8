#pragma once
// The second VR runtime's client, as far as its back-end uses it: the
// runtime's start as a scene application, its system, compositor and input
// interfaces (asked for by their version names), tracking, controllers and
// the eyes' submission. The client library has no package on this system:
// the one real client reports that no runtime is installed; tests put a
// fake client with a headset and controllers in its place.
#include <cstdint>

#include "platform/gl/vr/VRBackend.h"

namespace platform::gl::vr {

inline constexpr const char* kVRSystemVersion = "IVRSystem_022";
inline constexpr const char* kVRCompositorVersion = "IVRCompositor_027";
inline constexpr const char* kVRInputVersion = "IVRInput_010";

inline constexpr int32_t kVRApplicationScene = 1;
inline constexpr int32_t kVRInitNone = 0;
inline constexpr int32_t kVRInitInstallationNotFound = 100;
inline constexpr int32_t kVRInitInterfaceNotFound = 105;
inline constexpr uint32_t kVRMaxDevices = 64;
inline constexpr int kVRControllerAxes = 5;
// Device classes, controller roles and axis types, as the runtime numbers them.
enum class VRDeviceClass : int32_t { Invalid = 0, Headset = 1, Controller = 2, GenericTracker = 3, TrackingReference = 4 };
enum class VRControllerRole : int32_t { Invalid = 0, LeftHand = 1, RightHand = 2 };
enum class VRAxisType : int32_t { None = 0, TrackPad = 1, Joystick = 2, Trigger = 3 };
// The device property of axis 0's type; axis n's is this + n.
inline constexpr int32_t kVRPropAxis0Type = 3002;
// The A button's bit in the pressed-buttons mask.
inline constexpr uint64_t kVRButtonA = uint64_t{1} << 7;

// A 3 × 4 pose matrix, row-major.
struct VRMatrix34 {
  float m[3][4];
};
struct VRTrackedDevicePose {
  VRMatrix34 deviceToAbsoluteTracking;
  float velocity[3];
  float angularVelocity[3];
  int32_t trackingResult;
  bool poseIsValid;
  bool deviceIsConnected;
};
struct VRControllerAxis {
  float x, y;
};
struct VRControllerState {
  uint32_t packetNum;
  uint64_t buttonPressed;
  uint64_t buttonTouched;
  VRControllerAxis axis[kVRControllerAxes];
};
// A texture handed to the compositor: its GL name, type OpenGL, gamma colour space.
inline constexpr int32_t kVRTextureOpenGL = 1;
inline constexpr int32_t kVRColorSpaceGamma = 1;
struct VRTexture {
  uintptr_t handle;
  int32_t type;
  int32_t colorSpace;
};

class VRSystemInterface {
 public:
  virtual ~VRSystemInterface() = default;
  virtual void GetRecommendedRenderTargetSize(uint32_t& width, uint32_t& height) = 0;
  virtual void GetProjectionRaw(int32_t eye, float& left, float& right, float& top, float& bottom) = 0;
  virtual VRMatrix34 GetEyeToHeadTransform(int32_t eye) = 0;
  virtual VRDeviceClass GetTrackedDeviceClass(uint32_t device) = 0;
  virtual VRControllerRole GetControllerRoleForTrackedDeviceIndex(uint32_t device) = 0;
  virtual bool GetControllerState(uint32_t device, VRControllerState& state, uint32_t size) = 0;
  virtual int32_t GetInt32TrackedDeviceProperty(uint32_t device, int32_t property) = 0;
  // Takes the next event (discarded by the caller); false when none is left.
  virtual bool PollNextEvent(void* event, uint32_t size) = 0;
};

class VRCompositorInterface {
 public:
  virtual ~VRCompositorInterface() = default;
  virtual int32_t WaitGetPoses(VRTrackedDevicePose* render, uint32_t renderCount, VRTrackedDevicePose* game,
                               uint32_t gameCount) = 0;
  // Eye 0 left, 1 right; no bounds, default flags.
  virtual int32_t Submit(int32_t eye, const VRTexture& texture) = 0;
};

class VRInputInterface {
 public:
  virtual ~VRInputInterface() = default;
  virtual int32_t UpdateActionState(const void* sets, uint32_t setSize, uint32_t setCount) = 0;
};

class VRRuntimeClient {
 public:
  virtual ~VRRuntimeClient() = default;
  // Starts the runtime as `applicationType`; kVRInitNone or an error.
  virtual int32_t Init(int32_t applicationType) = 0;
  virtual void Shutdown() = 0;
  virtual const char* GetInitErrorAsEnglishDescription(int32_t error) = 0;
  // The interfaces by version name; null when the runtime has none.
  virtual VRSystemInterface* System(const char* version) = 0;
  virtual VRCompositorInterface* Compositor(const char* version) = 0;
  virtual VRInputInterface* Input(const char* version) = 0;
};

// The client the back-end uses; tests assign a fake and put back NoVRRuntime().
extern VRRuntimeClient* gVRRuntimeClient;
// The client of this system: no runtime is installed.
VRRuntimeClient& NoVRRuntime();

// A pose matrix as a pose (orientation by the trace method).
VRPose VRPoseFromMatrix(const VRMatrix34& matrix);

}  // namespace platform::gl::vr
