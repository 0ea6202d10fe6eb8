#pragma once
// What a headset's runtime offers a render window, behind one interface:
// start and stop, a frame with its two eyes, the runtime's events and the
// controllers' input. Every operation answers a VRResult; nothing here logs.
// Hand and eye index 0 is the left one, 1 the right.
#include <cstdint>
#include <string>

#include "platform/gl/Context.h"

namespace platform::gl::vr {

// The outcome of a VR operation: the runtime's result code (negative is a
// failure for OpenXR; 0 or 1 for results the caller makes itself), whether
// it means success, and a text when the back-end has one.
struct VRResult {
  int32_t code = 0;
  bool success = false;
  std::string message;
};

struct VRFrameState {
  VRResult result;
  bool shouldRender = false;
};

// One eye's drawing set-up: its pose in the back-end's tracking space
// (orientation x, y, z, w; position in metres), its field of view (angles in
// radians: left, right, up, down), its viewport in pixels of the eye's frame
// buffer and the GL texture it draws into. All zero: no view.
struct VREyeView {
  VRResult result;
  float orientation[4] = {};
  float position[3] = {};
  float fov[4] = {};
  int32_t viewport[4] = {};
  uint32_t texture = 0;
};

struct VRPose {
  float orientation[4] = {0, 0, 0, 1};
  float position[3] = {};
};

// How a runtime reaches the window's GL context (the GL layer's record).
using VRGraphicsBinding = GraphicsBinding;

class VRBackend {
 public:
  static constexpr int kButtons = 5;  // A, B, X, Y, thumbstick click
  static constexpr int kAxes = 4;     // trigger, squeeze, thumbstick x, thumbstick y

  virtual ~VRBackend() = default;

  // The pose of the hand's grip; false when none is available.
  virtual bool locateHand(int32_t hand, VRPose& pose) = 0;
  // Starts the runtime and all the back-end draws with; `success` says
  // whether it can be used.
  virtual void init(VRResult& result, int32_t referenceSpace, const std::string& applicationName) = 0;
  // Releases what init made; `full` also the runtime's instance.
  virtual void shutdown(bool full) = 0;
  // Starts again after a failure or a loss.
  virtual void reinit(VRResult& result) = 0;
  virtual void beginFrame(VRFrameState& state) = 0;
  virtual void beginEye(int32_t eye, VREyeView& view) = 0;
  virtual void endEye(VRResult& result, int32_t eye) = 0;
  // Hands the frame to the runtime (after the window's own swap).
  virtual void endFrame(VRResult& result) = 0;
  // The runtime's events and the controllers' input.
  virtual void pollEvents(VRResult& result) = 0;
  virtual bool needsInit() const = 0;
  // The frame buffer the eyes draw into; 0 for none.
  virtual uint32_t getFrameBuffer() const = 0;
  // The result of the last start.
  virtual void getStatus(VRResult& result) const = 0;
  virtual bool isRunning() const = 0;

  void setGraphicsBinding(const VRGraphicsBinding& binding) { mBinding = binding; }
  // Button hand × 5 + button of the input state; false outside the ten.
  bool getButton(int32_t hand, int32_t button) const;
  // Axis hand × 4 + axis, as the runtime reports it; 0 outside the eight.
  float getAxis(int32_t hand, int32_t axis) const;

 protected:
  std::string mApplicationName;
  int32_t mReferenceSpace = 0;
  bool mNeedsInit = false;
  // Left hand's then right hand's.
  bool mButtons[2 * kButtons] = {};
  float mAxes[2 * kAxes] = {};
  VRGraphicsBinding mBinding;
};

}  // namespace platform::gl::vr
