#pragma once
// The GL drawing context of one render window: the drawable that the GL
// layer makes over the canvas widget's window, the process's one GL context
// made current on it, the buffer swap, and the host of the window's VR
// back-ends. The shared context is made by the first window's set-up and
// deleted only by DestroySharedGLContext (the renderer's end); each later
// window makes its own drawable and takes the same context.
//
// The window owns the VR back-ends its project allows (made whether or not
// the canvas uses VR, started only when it does); the first that starts is
// the active one, through which every VR operation goes.
//
// The GL layer's context and drawable operations go through GLLayer, which
// tests replace with fake drawables over the recording GL table.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gl/Context.h"
#include "platform/gl/vr/VRBackend.h"
#include "platform/ui/Types.h"

namespace OpenGL {

// The operations of the GL layer that render windows use (platform/gl).
struct GLLayer {
  platform::gl::Drawable (*makeDrawable)(platform::ui::WindowHandle window);
  int (*createContext)(platform::gl::Drawable drawable, bool debug);
  bool (*hasContext)();
  bool (*makeCurrent)(platform::gl::Drawable drawable);
  platform::gl::Drawable (*currentDrawable)();
  void (*swap)(platform::gl::Drawable drawable);
  void (*releaseDrawable)(platform::gl::Drawable drawable);
  void (*deleteContext)();
  // Brings the drawable over its window's client rectangle now (none: the
  // layer's drawables need no following).
  void (*followWindow)(platform::gl::Drawable drawable) = nullptr;
};
// The layer in use; tests assign another and put back DefaultGLLayer().
extern GLLayer gGLLayer;
const GLLayer& DefaultGLLayer();

// The VR records and back-ends of the GL layer (platform/gl/vr).
using platform::gl::vr::VRBackend;
using platform::gl::vr::VREyeView;
using platform::gl::vr::VRFrameState;
using platform::gl::vr::VRPose;
using platform::gl::vr::VRResult;

// How a context makes its back-ends: slot 0 OpenXR, slot 1 the second
// runtime. Tests assign makers of fake back-ends and put back
// DefaultVRBackendMakers().
struct VRBackendMakers {
  std::unique_ptr<VRBackend> (*make[2])();
};
extern VRBackendMakers gVRBackendMakers;
const VRBackendMakers& DefaultVRBackendMakers();

// The debug switches that window creation reads once per run (latched at
// the first window, forgotten with the shared context).
struct GLSwitches {
  bool debugContext = false;
  bool logVerbose = false;
};
// Latches the switches from the log options when nothing is latched yet;
// true when this call latched them.
bool LatchGLSwitches(GLSwitches& out);

class OGLContext {
 public:
  // Sets up the window's drawable on the shared context (made on the first
  // call); `error` is 0 on success, else the loader's error code. Makes the
  // back-ends `openXR` and `openVR` allow and, for a VR canvas, starts them
  // in slot order until one succeeds; a VR failure leaves `error` alone.
  OGLContext(platform::ui::WindowHandle window, bool vrEnabled, bool openXR, bool openVR, bool debug,
             int32_t referenceSpace, const std::string& applicationName, int32_t& error);
  // A context over no drawable, which makes nothing current (a record's
  // context where no window is at hand).
  OGLContext() = default;
  // Shuts the back-ends down, then releases the drawable (the context is
  // then current nowhere if it was current on it); the shared context stays.
  ~OGLContext();
  OGLContext(const OGLContext&) = delete;
  OGLContext& operator=(const OGLContext&) = delete;

  // The shared context current on this window's drawable.
  void makeCurrent();
  // The drawable follows the window's place and size now.
  void follow();
  platform::ui::WindowHandle getWindowHandle() const { return mWindow; }
  platform::gl::Drawable getDrawable() const { return mDrawable; }
  // The VR back-end's frame buffer for eye drawing; 0 without one.
  uint32_t getFrameBuffer() const { return mActive ? mActive->getFrameBuffer() : 0; }

  VRFrameState beginFrame();
  VREyeView beginEye(int32_t eye);
  VRResult endEye(int32_t eye);
  // Swaps the window's buffers, then submits to the headset.
  VRResult endFrame();
  // The per-frame upkeep of VR: without a running back-end, a start is
  // tried again every 5 seconds of `delta`.
  VRResult update(double delta);
  bool locateHand(int32_t hand, VRPose& pose);
  bool getButton(int32_t hand, int32_t button) const;
  float getAxis(int32_t hand, int32_t axis) const;
  VRResult getStatus() const;

 private:
  // Every back-end gets the window's graphics binding as the GL layer has it now.
  void bindVR();

  platform::ui::WindowHandle mWindow = platform::ui::kNoWindow;
  platform::gl::Drawable mDrawable = platform::gl::kNoDrawable;
  bool mVREnabled = false;
  double mRetry = 0;
  VRBackend* mActive = nullptr;
  std::unique_ptr<VRBackend> mBackends[2];
};

// The window's drawable, with the shared context made (the first time) and
// current on it; 0 or the loader's error code.
int32_t SetupWindowContext(platform::ui::WindowHandle window, bool debug, platform::gl::Drawable& drawable);
void ReleaseWindowContext(platform::gl::Drawable drawable);
// Deletes the shared context (current nowhere afterwards) and forgets the
// latched switches.
void DestroySharedGLContext();

}  // namespace OpenGL
