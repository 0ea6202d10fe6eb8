#include "plugins/opengl/window/OGLContext.h"

#include <optional>

#include "model/log/SystemLogOptions.h"
#include "platform/gl/EntryPoints.h"

namespace OpenGL {

namespace {

// The switches of this run, latched by its first render window.
std::optional<GLSwitches> gOGLLatched;

// Seconds between two tries to start VR.
constexpr double kVRRetrySeconds = 5.0;

}  // namespace

const GLLayer& DefaultGLLayer() {
  static const GLLayer sLayer{&platform::gl::MakeDrawable,  &platform::gl::CreateContext,
                              &platform::gl::HasContext,    &platform::gl::MakeCurrent,
                              &platform::gl::CurrentDrawable, &platform::gl::Swap,
                              &platform::gl::ReleaseDrawable, &platform::gl::DeleteContext};
  return sLayer;
}
GLLayer gGLLayer = DefaultGLLayer();

bool LatchGLSwitches(GLSwitches& out) {
  const bool latching = !gOGLLatched;
  if (latching)
    gOGLLatched = GLSwitches{Root::gSystemLogOptions.m_DebugOpenGL, Root::gSystemLogOptions.m_LogOpenGLVerbose};
  out = *gOGLLatched;
  return latching;
}

int32_t SetupWindowContext(platform::ui::WindowHandle window, bool debug, platform::gl::Drawable& drawable) {
  drawable = gGLLayer.makeDrawable(window);
  // The first window makes the shared context (and starts the loader once);
  // later ones make it current on their drawable. A failure leaves none, so
  // the next window tries again.
  return gGLLayer.createContext(drawable, debug);
}

void ReleaseWindowContext(platform::gl::Drawable drawable) {
  if (drawable == platform::gl::kNoDrawable) return;
  if (gGLLayer.currentDrawable() == drawable) gGLLayer.makeCurrent(platform::gl::kNoDrawable);
  gGLLayer.releaseDrawable(drawable);
}

void DestroySharedGLContext() {
  if (gGLLayer.hasContext()) {
    gGLLayer.makeCurrent(platform::gl::kNoDrawable);
    gGLLayer.deleteContext();
  }
  gOGLLatched.reset();
}

OGLContext::OGLContext(platform::ui::WindowHandle window, bool vrEnabled, bool debug, int32_t& error)
    : mWindow(window), mVREnabled(vrEnabled) {
  error = SetupWindowContext(window, debug, mDrawable);
}

OGLContext::~OGLContext() { ReleaseWindowContext(mDrawable); }

void OGLContext::makeCurrent() { gGLLayer.makeCurrent(mDrawable); }

VRFrameState OGLContext::beginFrame() {
  // A VR canvas without a running back-end has nothing to draw for the
  // headset; a plain one always draws.
  if (!mVREnabled) return {{0, true}, true};
  return {{0, false}, false};
}

VREyeView OGLContext::beginEye(int32_t) { return {}; }

VRResult OGLContext::endEye(int32_t eye) {
  if (mVREnabled && eye != -1) platform::gl::gGL.BindFramebuffer(platform::gl::constant::FRAMEBUFFER, 0);
  return {0, true};
}

VRResult OGLContext::endFrame() {
  gGLLayer.swap(mDrawable);
  return {0, true};
}

VRResult OGLContext::update(double delta) {
  if (!mVREnabled) return {0, true};
  mRetry += delta;
  if (mRetry < kVRRetrySeconds) return {1, true};
  // Time to try again: no back-end exists that could start.
  mRetry = 0;
  return {0, true};
}

bool OGLContext::getButton(int32_t, int32_t) const { return false; }
float OGLContext::getAxis(int32_t, int32_t) const { return 0; }
VRResult OGLContext::getStatus() const { return {0, false}; }

}  // namespace OpenGL
