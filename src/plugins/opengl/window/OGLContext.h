#pragma once
// The GL drawing context of one render window: the drawable that the GL
// layer makes over the canvas widget's window, the process's one GL context
// made current on it, the buffer swap, and the host of the window's VR
// back-ends. The shared context is made by the first window's set-up and
// deleted only by DestroySharedGLContext (the renderer's end); each later
// window makes its own drawable and takes the same context.
//
// The VR back-ends are not part of this build yet: every window has none, so
// the VR operations answer as for a window without an active back-end.
//
// The GL layer's context and drawable operations go through GLLayer, which
// tests replace with fake drawables over the recording GL table.
#include <cstdint>

#include "platform/gl/Context.h"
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
};
// The layer in use; tests assign another and put back DefaultGLLayer().
extern GLLayer gGLLayer;
const GLLayer& DefaultGLLayer();

// What every VR operation answers: a runtime's result code and whether it
// means success.
struct VRResult {
  int32_t code = 0;
  bool success = false;
};
struct VRFrameState {
  VRResult result;
  bool shouldRender = false;
};
// One eye's view of the headset: its pose and field of view (angles in
// radians: left, right, up, down).
struct VREyeView {
  VRResult result;
  float position[3] = {};
  float orientation[4] = {};
  float fov[4] = {};
};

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
  // call); `error` is 0 on success, else the loader's error code.
  // (The project's VR back-end choice and the application's name join the
  // arguments with the back-ends.)
  OGLContext(platform::ui::WindowHandle window, bool vrEnabled, bool debug, int32_t& error);
  // A context over no drawable, which makes nothing current (a record's
  // context where no window is at hand).
  OGLContext() = default;
  // Releases the drawable (the context is then current nowhere if it was
  // current on it); the shared context stays.
  ~OGLContext();
  OGLContext(const OGLContext&) = delete;
  OGLContext& operator=(const OGLContext&) = delete;

  // The shared context current on this window's drawable.
  void makeCurrent();
  platform::ui::WindowHandle getWindowHandle() const { return mWindow; }
  platform::gl::Drawable getDrawable() const { return mDrawable; }
  // The VR back-end's frame buffer for eye drawing; 0 without one.
  uint32_t getFrameBuffer() const { return 0; }

  VRFrameState beginFrame();
  VREyeView beginEye(int32_t eye);
  VRResult endEye(int32_t eye);
  // Swaps the window's buffers, then submits to the headset.
  VRResult endFrame();
  // The per-frame upkeep of VR: without a running back-end, a start is
  // tried again every 5 seconds of `delta`.
  VRResult update(double delta);
  bool getButton(int32_t hand, int32_t button) const;
  float getAxis(int32_t hand, int32_t axis) const;
  VRResult getStatus() const;

 private:
  platform::ui::WindowHandle mWindow = platform::ui::kNoWindow;
  platform::gl::Drawable mDrawable = platform::gl::kNoDrawable;
  bool mVREnabled = false;
  double mRetry = 0;
};

// The window's drawable, with the shared context made (the first time) and
// current on it; 0 or the loader's error code.
int32_t SetupWindowContext(platform::ui::WindowHandle window, bool debug, platform::gl::Drawable& drawable);
void ReleaseWindowContext(platform::gl::Drawable drawable);
// Deletes the shared context (current nowhere afterwards) and forgets the
// latched switches.
void DestroySharedGLContext();

}  // namespace OpenGL
