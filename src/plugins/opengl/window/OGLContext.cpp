/*
 * Gives each render window a drawable on one shared GL context and runs the window's VR back-ends
 * beside it. Construction sets up the drawable, hands its graphics binding to the back-ends and
 * starts them in slot order; the first success becomes mActive, which the frame, eye and input
 * calls go through. A frame runs from beginFrame through beginEye and endEye to endFrame, while
 * update polls events or retries a start. GL operations pass through gGLLayer, so a replaced table
 * redirects them.
 */
#include "plugins/opengl/window/OGLContext.h"

#include <optional>

#include "model/log/SystemLogOptions.h"
#include "platform/gl/EntryPoints.h"
#include "platform/gl/vr/VRBackends.h"
#include "plugins/opengl/texture/RFTexture.h"

namespace OpenGL {

namespace {

// The switches of this run, latched by its first render window.
std::optional<GLSwitches> gOGLLatched;

// Seconds between two tries to start VR.
constexpr double kVRRetrySeconds = 5.0;

}  // namespace

const VRBackendMakers& DefaultVRBackendMakers() {
  static const VRBackendMakers sMakers{{&platform::gl::vr::MakeOpenXRBackend, &platform::gl::vr::MakeOpenVRBackend}};
  return sMakers;
}
VRBackendMakers gVRBackendMakers = DefaultVRBackendMakers();

const GLLayer& DefaultGLLayer() {
  static const GLLayer sLayer{&platform::gl::MakeDrawable,  &platform::gl::CreateContext,
                              &platform::gl::HasContext,    &platform::gl::MakeCurrent,
                              &platform::gl::CurrentDrawable, &platform::gl::Swap,
                              &platform::gl::ReleaseDrawable, &platform::gl::DeleteContext,
                              &platform::gl::FollowWindow};
  return sLayer;
}
GLLayer gGLLayer = DefaultGLLayer();

// Log options changed after the first latch have no effect until DestroySharedGLContext resets the
// latch, so windows sharing the context see the same switches.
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
  // Detaches only when this drawable is the current one, so closing one window leaves a context
  // that is current on another undisturbed.
  if (gGLLayer.currentDrawable() == drawable) gGLLayer.makeCurrent(platform::gl::kNoDrawable);
  gGLLayer.releaseDrawable(drawable);
}

void DestroySharedGLContext() {
  // Texture names go with the context.
  RFTexture::ContextGone();
  if (gGLLayer.hasContext()) {
    gGLLayer.makeCurrent(platform::gl::kNoDrawable);
    gGLLayer.deleteContext();
  }
  gOGLLatched.reset();
}

OGLContext::OGLContext(platform::ui::WindowHandle window, bool vrEnabled, bool openXR, bool openVR, bool debug,
                       int32_t referenceSpace, const std::string& applicationName, int32_t& error)
    : mWindow(window), mVREnabled(vrEnabled) {
  const bool allowed[2] = {openXR, openVR};
  // A slot that is not allowed stays null, which is why the loops over mBackends test each
  // pointer.
  for (int slot = 0; slot < 2; ++slot)
    if (allowed[slot]) mBackends[slot] = gVRBackendMakers.make[slot]();
  error = SetupWindowContext(window, debug, mDrawable);
  bindVR();
  if (!mVREnabled) return;
  // A back-end that fails stays owned and idle: update tries it again.
  for (const std::unique_ptr<VRBackend>& backend : mBackends) {
    if (!backend) continue;
    VRResult result;
    backend->init(result, referenceSpace, applicationName);
    if (result.success) {
      mActive = backend.get();
      break;
    }
  }
}

OGLContext::~OGLContext() {
  // mActive is a plain pointer into mBackends, so it is cleared before its owner is reset. The
  // back-ends shut down while the drawable they were bound to still exists.
  mActive = nullptr;
  for (std::unique_ptr<VRBackend>& backend : mBackends) {
    if (backend) backend->shutdown(true);
    backend.reset();
  }
  ReleaseWindowContext(mDrawable);
}

void OGLContext::bindVR() {
  // Taken anew before every start: an X child window is made only once its
  // top-level window has one.
  const platform::gl::vr::VRGraphicsBinding binding = platform::gl::GraphicsBindingOf(mDrawable);
  for (const std::unique_ptr<VRBackend>& backend : mBackends)
    if (backend) backend->setGraphicsBinding(binding);
}

void OGLContext::makeCurrent() { gGLLayer.makeCurrent(mDrawable); }
void OGLContext::follow() {
  if (gGLLayer.followWindow) gGLLayer.followWindow(mDrawable);
}

VRFrameState OGLContext::beginFrame() {
  // A VR canvas without a running back-end has nothing to draw for the
  // headset; a plain one always draws.
  if (!mVREnabled) return {{0, true, {}}, true};
  VRFrameState state;
  if (mActive) mActive->beginFrame(state);
  return state;
}

VREyeView OGLContext::beginEye(int32_t eye) {
  VREyeView view;
  if (mVREnabled && mActive) mActive->beginEye(eye, view);
  return view;
}

VRResult OGLContext::endEye(int32_t eye) {
  VRResult result{0, true, {}};
  // An eye of -1 leaves the framebuffer binding as it is and submits nothing.
  if (!mVREnabled || eye == -1) return result;
  // Drawing returns to the default framebuffer before the back-end finishes the eye, and does so
  // even without an active back-end.
  platform::gl::gGL.BindFramebuffer(platform::gl::constant::FRAMEBUFFER, 0);
  if (mActive) mActive->endEye(result, eye);
  return result;
}

VRResult OGLContext::endFrame() {
  gGLLayer.swap(mDrawable);
  VRResult result{0, true, {}};
  if (mVREnabled && mActive) mActive->endFrame(result);
  return result;
}

VRResult OGLContext::update(double delta) {
  if (!mVREnabled) return {0, true, {}};
  VRResult result;
  if (mActive && !mActive->needsInit()) {
    mActive->pollEvents(result);
    return result;
  }
  // Time adds up only while no back-end is running. With a delta of 2 seconds, mRetry goes 2, 4,
  // 6: the third call makes the try, and the reset to 0 drops the extra second.
  mRetry += delta;
  if (mRetry < kVRRetrySeconds) return {1, true, {}};
  mRetry = 0;
  bindVR();
  // A back-end that was active once keeps its place: only it is restarted, and its failure is
  // returned without trying the other slot.
  if (mActive) {
    mActive->reinit(result);
    if (result.success) mActive->pollEvents(result);
    return result;
  }
  for (const std::unique_ptr<VRBackend>& backend : mBackends) {
    if (!backend) continue;
    backend->reinit(result);
    if (result.success) {
      mActive = backend.get();
      mActive->pollEvents(result);
      return result;
    }
  }
  // When no slot starts, the failed results are dropped and the window carries on until the next
  // try.
  return {0, true, {}};
}

bool OGLContext::locateHand(int32_t hand, VRPose& pose) { return mActive && mActive->locateHand(hand, pose); }
bool OGLContext::getButton(int32_t hand, int32_t button) const {
  return mActive && mActive->getButton(hand, button);
}
float OGLContext::getAxis(int32_t hand, int32_t axis) const { return mActive ? mActive->getAxis(hand, axis) : 0; }

// A running back-end is reported as fine without being asked. With none active, the first one made
// answers for all, so slot 1 is asked only when slot 0 is null; with none made, the result is
// unsuccessful.
VRResult OGLContext::getStatus() const {
  VRResult result{0, true, {}};
  if (mActive) {
    if (!mActive->isRunning()) mActive->getStatus(result);
    return result;
  }
  for (const std::unique_ptr<VRBackend>& backend : mBackends) {
    if (backend) {
      backend->getStatus(result);
      return result;
    }
  }
  return {0, false, {}};
}

}  // namespace OpenGL
