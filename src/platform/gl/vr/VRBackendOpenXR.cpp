// The OpenXR back-end: one stereo view configuration with a swapchain per
// view, one projection layer per frame, a fixed action set for two hand
// controllers. Every call goes through the entry-point table gXr and every
// result travels back in a VRResult; nothing logs.
#include <GL/glx.h>
#define XR_USE_GRAPHICS_API_OPENGL
#define XR_USE_PLATFORM_XLIB
#include <openxr/openxr_platform.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <list>
#include <map>
#include <vector>

#include "platform/gl/EntryPoints.h"
#include "platform/gl/vr/OpenXR.h"
#include "platform/gl/vr/VRBackends.h"

namespace platform::gl::vr {

namespace {

// The loader writes its own failures (no runtime installed, above all) to
// the terminal; here they travel in the results alone. Its log level is
// read once, at its first call: unless the user chose one, it is "none".
XrResult XRAPI_CALL LoaderCreateInstance(const XrInstanceCreateInfo* info, XrInstance* instance) {
  // The initialiser runs once, before the first real call below. The final 0 tells setenv not to
  // overwrite, which is what preserves a level the user has set.
  static const bool sQuiet = setenv("XR_LOADER_DEBUG", "none", 0) == 0;
  (void)sQuiet;
  return xrCreateInstance(info, instance);
}

}  // namespace

#define TAV_XR_LOADER_SLOT(name) &xr##name,
// Expands the list of entry points into the addresses of the loader's functions, so the list and
// the table's fields must stay in the same order. CreateInstance is then swapped for the quiet
// wrapper above.
const XrEntryPoints& DefaultXrEntryPoints() {
  static const XrEntryPoints sLoader = [] {
    XrEntryPoints loader{TAV_XR_ENTRY_POINTS(TAV_XR_LOADER_SLOT)};
    loader.CreateInstance = &LoaderCreateInstance;
    return loader;
  }();
  return sLoader;
}
#undef TAV_XR_LOADER_SLOT
// A modifiable copy of the defaults. Replacing an entry here changes what the backend calls
// without touching the loader's own table.
XrEntryPoints gXr = DefaultXrEntryPoints();

namespace {

namespace k = constant;

// The first failure of a chain of calls ends it with its result.
#define TAV_XR_TRY(call)                 \
  do {                                   \
    const XrResult tavXrResult = (call); \
    if (XR_FAILED(tavXrResult)) return tavXrResult; \
  } while (false)

constexpr int kActionCount = 10;
// The quaternion's w must be 1: an all-zero pose is not a unit rotation, and OpenXR refuses it
// when a space is created.
constexpr XrPosef kIdentityPose{{0, 0, 0, 1}, {0, 0, 0}};

// One action to create: the identifier, the text shown to users and the value type. The row's
// position is its identity, since MakeActions stores the handle at the same index.
struct XrActionRow {
  const char* name;
  const char* localised;
  XrActionType type;
};
// Hand pose, then the buttons and the axes in the input state's order.
constexpr XrActionRow kXrActions[kActionCount] = {
    {"hand_pose", "Hand Pose", XR_ACTION_TYPE_POSE_INPUT},
    {"a_button", "A Button", XR_ACTION_TYPE_BOOLEAN_INPUT},
    {"b_button", "B Button", XR_ACTION_TYPE_BOOLEAN_INPUT},
    {"x_button", "X Button", XR_ACTION_TYPE_BOOLEAN_INPUT},
    {"y_button", "Y Button", XR_ACTION_TYPE_BOOLEAN_INPUT},
    {"thumbstick_button", "Thumbstick Button", XR_ACTION_TYPE_BOOLEAN_INPUT},
    {"trigger", "Trigger", XR_ACTION_TYPE_FLOAT_INPUT},
    {"squeeze", "Squeeze", XR_ACTION_TYPE_FLOAT_INPUT},
    {"thumbstick_x", "ThumbstickX", XR_ACTION_TYPE_FLOAT_INPUT},
    {"thumbstick_y", "ThumbstickY", XR_ACTION_TYPE_FLOAT_INPUT}};
// Indexes kXrActions and mActions, so it must match the rows above one for one. SyncInput also
// counts upwards from kAButton and kTrigger, so buttons and axes must each stay contiguous.
enum XrActionIndex { kHandPose, kAButton, kBButton, kXButton, kYButton, kStickButton, kTrigger, kSqueeze, kStickX, kStickY };

// The input paths, left then right of each input.
enum XrInputIndex { kGrip, kAClick, kBClick, kXClick, kYClick, kStickClick, kStickXValue, kStickYValue, kTriggerValue, kSqueezeValue, kInputCount };
constexpr const char* kXrInputs[kInputCount] = {"grip/pose", "a/click", "b/click", "x/click", "y/click", "thumbstick/click",
                                                "thumbstick/x", "thumbstick/y", "trigger/value", "squeeze/value"};
enum XrHandSide { kLeft, kRight };
// Ties an action to one input on one hand; MakeActions looks up the action handle and the path
// from these three indices.
struct XrBindingRow {
  XrActionIndex action;
  XrHandSide side;
  XrInputIndex input;
};
// For profiles where the hand pose alone is bound; buttons and axes then read as inactive, which
// SyncInput reports as false and 0.
constexpr XrBindingRow kXrPoseBindings[] = {{kHandPose, kLeft, kGrip}, {kHandPose, kRight, kGrip}};
// A and B are on the right hand and X and Y on the left, so each of these four actions is active
// on one side.
constexpr XrBindingRow kXrTouchBindings[] = {
    {kHandPose, kLeft, kGrip},         {kHandPose, kRight, kGrip},        {kAButton, kRight, kAClick},
    {kBButton, kRight, kBClick},       {kXButton, kLeft, kXClick},        {kYButton, kLeft, kYClick},
    {kStickButton, kLeft, kStickClick}, {kStickButton, kRight, kStickClick}, {kTrigger, kLeft, kTriggerValue},
    {kTrigger, kRight, kTriggerValue}, {kSqueeze, kLeft, kSqueezeValue},  {kSqueeze, kRight, kSqueezeValue},
    {kStickX, kLeft, kStickXValue},    {kStickX, kRight, kStickXValue},   {kStickY, kLeft, kStickYValue},
    {kStickY, kRight, kStickYValue}};
// Both hands have A and B here and nothing is bound to X and Y. The same action gets a row per
// hand, and the subaction path tells them apart when it is read.
constexpr XrBindingRow kXrIndexBindings[] = {
    {kHandPose, kLeft, kGrip},         {kHandPose, kRight, kGrip},        {kAButton, kRight, kAClick},
    {kBButton, kRight, kBClick},       {kAButton, kLeft, kAClick},        {kBButton, kLeft, kBClick},
    {kStickButton, kLeft, kStickClick}, {kStickButton, kRight, kStickClick}, {kTrigger, kLeft, kTriggerValue},
    {kTrigger, kRight, kTriggerValue}, {kSqueeze, kLeft, kSqueezeValue},  {kSqueeze, kRight, kSqueezeValue},
    {kStickX, kLeft, kStickXValue},    {kStickX, kRight, kStickXValue},   {kStickY, kLeft, kStickYValue},
    {kStickY, kRight, kStickYValue}};
// The tables differ in length, so each profile carries a pointer to its static rows together with
// their count.
struct XrProfileRow {
  const char* path;
  const XrBindingRow* bindings;
  size_t count;
};
constexpr XrProfileRow kXrProfiles[] = {
    {"/interaction_profiles/khr/simple_controller", kXrPoseBindings, std::size(kXrPoseBindings)},
    {"/interaction_profiles/oculus/touch_controller", kXrTouchBindings, std::size(kXrTouchBindings)},
    {"/interaction_profiles/htc/vive_controller", kXrPoseBindings, std::size(kXrPoseBindings)},
    {"/interaction_profiles/valve/index_controller", kXrIndexBindings, std::size(kXrIndexBindings)},
    {"/interaction_profiles/microsoft/motion_controller", kXrPoseBindings, std::size(kXrPoseBindings)}};

// The colour formats the eyes can draw into.
constexpr int64_t kXrColourFormats[] = {0x881A /* GL_RGBA16F */, 0x805B /* GL_RGBA16 */, k::RGBA8,
                                        0x8F97 /* GL_RGBA8_SNORM */};

// OpenXR failures are negative. Positive codes are qualified successes, so XR_TIMEOUT_EXPIRED,
// which is 1, counts as success while its code still reaches the caller.
VRResult XrOutcome(XrResult code) { return {code, code >= 0, {}}; }

// The size is kept beside the handle because beginEye needs it for the viewport and the submitted
// rectangle.
struct XrSwapchainRecord {
  XrSwapchain handle;
  int32_t width, height;
};

// Owns the OpenXR instance, session, swapchains and actions. Start builds them in order,
// PollEvents moves the session between running and stopped, and each frame runs beginFrame,
// beginEye and endEye for every view, then endFrame. mProjection and mDisplayTime carry the
// frame's data between those calls.
class VRBackendOpenXR final : public VRBackend {
 public:
  VRBackendOpenXR() { mNeedsInit = true; }

  bool locateHand(int32_t hand, VRPose& pose) override {
    if (hand < 0 || hand > 1) return false;
    XrSpaceLocation location{XR_TYPE_SPACE_LOCATION};
    // The hand is located at the display time of the latest beginFrame, so the pose matches the
    // image being drawn when called inside that frame.
    if (XR_FAILED(gXr.LocateSpace(mHandSpaces[hand], mAppSpace, mDisplayTime, &location))) return false;
    constexpr XrSpaceLocationFlags kBoth = XR_SPACE_LOCATION_ORIENTATION_VALID_BIT | XR_SPACE_LOCATION_POSITION_VALID_BIT;
    // Both bits are required: a controller with a known orientation but no position is reported as
    // not located, and pose is left untouched.
    if ((location.locationFlags & kBoth) != kBoth) return false;
    CopyPose(location.pose, pose.orientation, pose.position);
    return true;
  }

  void init(VRResult& result, int32_t referenceSpace, const std::string& applicationName) override {
    mLastResult = Start(referenceSpace, applicationName);
    // On failure mNeedsInit stays true, as Start set it.
    if (XR_SUCCEEDED(mLastResult)) mNeedsInit = false;
    result = XrOutcome(mLastResult);
    // Other calls in the chain can return the same code, so mRefused is what shows that the
    // reference space number was the cause.
    if (mLastResult == XR_ERROR_VALIDATION_FAILURE && mRefused) result.message = "Unknown reference space type";
  }

  // Tears down in reverse of creation: GL objects first, then the swapchains and spaces, then the
  // session they belong to. The GL calls need the context current. With full false the instance
  // survives, so that reinit can start again on it.
  void shutdown(bool full) override {
    for (const auto& [colour, depth] : mDepthTextures) gGL.DeleteTextures(1, &depth);
    // The cache is keyed by the swapchain images' texture names. GL may give the same names to new
    // images, so stale entries could pair them with a deleted depth texture.
    mDepthTextures.clear();
    if (mFrameBuffer) gGL.DeleteFramebuffers(1, &mFrameBuffer);
    mFrameBuffer = 0;
    for (const XrSwapchainRecord& swapchain : mSwapchains) gXr.DestroySwapchain(swapchain.handle);
    mSwapchains.clear();
    // The pointers in mImages lead into mImageRecords, so both are emptied together.
    mImages.clear();
    mImageRecords.clear();
    mViews.clear();
    mConfigViews.clear();
    if (mActionSet != XR_NULL_HANDLE) {
      for (XrSpace& space : mHandSpaces) {
        if (space != XR_NULL_HANDLE) gXr.DestroySpace(space);
        space = XR_NULL_HANDLE;
      }
      // Destroying the set also destroys the actions in it, so the handles in mActions need no
      // calls of their own.
      gXr.DestroyActionSet(mActionSet);
      mActionSet = XR_NULL_HANDLE;
    }
    if (mAppSpace != XR_NULL_HANDLE) gXr.DestroySpace(mAppSpace);
    if (mSession != XR_NULL_HANDLE) gXr.DestroySession(mSession);
    mAppSpace = XR_NULL_HANDLE;
    mSession = XR_NULL_HANDLE;
    mSessionRunning = false;
    // Start refuses to run while a system id is held, so this reset is what allows another start.
    mSystem = XR_NULL_SYSTEM_ID;
    if (full && mInstance != XR_NULL_HANDLE) {
      gXr.DestroyInstance(mInstance);
      mInstance = XR_NULL_HANDLE;
    }
  }

  void reinit(VRResult& result) override {
    // The shutdown comes first for that reason, and passing false keeps the instance. The space
    // and name are those remembered from the last Start.
    shutdown(false);
    init(result, mReferenceSpace, mApplicationName);
  }

  void beginFrame(VRFrameState& state) override {
    state = {};
    // Cleared before the early return, so that a frame which never began cannot leave the previous
    // frame's answer behind.
    mShouldRender = false;
    if (mSession == XR_NULL_HANDLE || !mSessionRunning) {
      state.result = XrOutcome(XR_ERROR_INITIALIZATION_FAILED);
      return;
    }
    state.result = XrOutcome(BeginFrame());
    state.shouldRender = mShouldRender;
  }

  void beginEye(int32_t eye, VREyeView& view) override {
    view = {};
    // mProjection is empty unless BeginFrame located every view, so this also refuses eyes in a
    // frame that is not to be rendered.
    if (eye < 0 || static_cast<size_t>(eye) >= mSwapchains.size() || static_cast<size_t>(eye) >= mProjection.size()) {
      view.result = XrOutcome(XR_ERROR_VALIDATION_FAILURE);
      return;
    }
    const XrSwapchainRecord& swapchain = mSwapchains[eye];
    uint32_t index = 0;
    XrSwapchainImageAcquireInfo acquire{XR_TYPE_SWAPCHAIN_IMAGE_ACQUIRE_INFO};
    // An image must be acquired, then waited for, then released in endEye. Acquiring yields just
    // an index; the runtime may still be reading the image until the wait returns.
    XrResult code = gXr.AcquireSwapchainImage(swapchain.handle, &acquire, &index);
    // Remembered for endEye, which is not told by this class's own arguments which swapchain to
    // release.
    mCurrentSwapchain = swapchain.handle;
    if (XR_SUCCEEDED(code)) {
      XrSwapchainImageWaitInfo wait{XR_TYPE_SWAPCHAIN_IMAGE_WAIT_INFO};
      wait.timeout = XR_INFINITE_DURATION;
      code = gXr.WaitSwapchainImage(swapchain.handle, &wait);
    }
    view.result = XrOutcome(code);
    if (XR_FAILED(code)) return;
    XrCompositionLayerProjectionView& projection = mProjection[eye];
    // Rebuilt for each eye and handed over in endFrame, so pose and field of view describe exactly
    // what the caller is told to draw with.
    projection = {XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW};
    projection.pose = mViews[eye].pose;
    projection.fov = mViews[eye].fov;
    projection.subImage.swapchain = swapchain.handle;
    projection.subImage.imageRect = {{0, 0}, {swapchain.width, swapchain.height}};
    projection.subImage.imageArrayIndex = 0;
    const std::vector<XrSwapchainImageOpenGLKHR*>& images = mImages[swapchain.handle];
    // An index outside the enumerated images gives texture 0, which detaches the colour attachment
    // below.
    const Uint colour = index < images.size() ? images[index]->image : 0;
    gGL.BindFramebuffer(k::FRAMEBUFFER, mFrameBuffer);
    gGL.Viewport(0, 0, swapchain.width, swapchain.height);
    // One frame buffer serves all eyes and images, so colour and depth are attached anew each
    // time. DepthTextureFor may change the texture binding but leaves the frame buffer binding
    // alone.
    const Uint depth = DepthTextureFor(colour);
    gGL.FramebufferTexture2D(k::FRAMEBUFFER, k::COLOR_ATTACHMENT0, k::TEXTURE_2D, colour, 0);
    gGL.FramebufferTexture2D(k::FRAMEBUFFER, k::DEPTH_ATTACHMENT, k::TEXTURE_2D, depth, 0);
    CopyPose(projection.pose, view.orientation, view.position);
    view.fov[0] = projection.fov.angleLeft;
    view.fov[1] = projection.fov.angleRight;
    view.fov[2] = projection.fov.angleUp;
    view.fov[3] = projection.fov.angleDown;
    view.viewport[2] = swapchain.width;
    view.viewport[3] = swapchain.height;
    view.texture = colour;
  }

  void endEye(VRResult& result, int32_t) override {
    XrSwapchainImageReleaseInfo release{XR_TYPE_SWAPCHAIN_IMAGE_RELEASE_INFO};
    // The compositor uses the most recently released image, so every eye has to be released before
    // endFrame.
    result = XrOutcome(gXr.ReleaseSwapchainImage(mCurrentSwapchain, &release));
  }

  void endFrame(VRResult& result) override {
    // Without a running session no frame was begun, so there is none to end.
    if (!mSessionRunning) {
      result = {};
      return;
    }
    XrCompositionLayerProjection layer{XR_TYPE_COMPOSITION_LAYER_PROJECTION};
    layer.layerFlags = 0;
    layer.space = mAppSpace;
    layer.viewCount = static_cast<uint32_t>(mProjection.size());
    layer.views = mProjection.data();
    const XrCompositionLayerBaseHeader* layers[] = {reinterpret_cast<const XrCompositionLayerBaseHeader*>(&layer)};
    XrFrameEndInfo end{XR_TYPE_FRAME_END_INFO};
    // Must be the predicted time that WaitFrame gave for this same frame.
    end.displayTime = mDisplayTime;
    end.environmentBlendMode = mBlendMode;
    // A begun frame has to be ended even when nothing was drawn. With zero layers the runtime
    // keeps its frame loop going and shows nothing from this application.
    end.layerCount = mShouldRender ? 1 : 0;
    end.layers = mShouldRender ? layers : nullptr;
    result = XrOutcome(gXr.EndFrame(mSession, &end));
  }

  void pollEvents(VRResult& result) override { result = XrOutcome(PollEvents()); }

  bool needsInit() const override { return mNeedsInit; }
  uint32_t getFrameBuffer() const override { return mFrameBuffer; }
  void getStatus(VRResult& result) const override { result = XrOutcome(mLastResult); }
  bool isRunning() const override { return mSessionRunning; }

  ~VRBackendOpenXR() override { shutdown(true); }

 private:
  // Writes four floats in x, y, z, w order and three for the position, so the targets must have
  // that much room.
  static void CopyPose(const XrPosef& from, float* orientation, float* position) {
    orientation[0] = from.orientation.x;
    orientation[1] = from.orientation.y;
    orientation[2] = from.orientation.z;
    orientation[3] = from.orientation.w;
    position[0] = from.position.x;
    position[1] = from.position.y;
    position[2] = from.position.z;
  }

  // Builds everything up to the swapchains and stops at the first failure. What was made by then
  // stays in the members for shutdown to free.
  XrResult Start(int32_t referenceSpace, const std::string& applicationName) {
    mNeedsInit = true;
    mRefused = false;
    // OpenXR rejects an empty application name, so a blank replaces it. The cut leaves room for
    // the terminator, which the copy below includes through its + 1.
    mApplicationName = applicationName.empty() ? " " : applicationName.substr(0, XR_MAX_APPLICATION_NAME_SIZE - 1);
    mReferenceSpace = referenceSpace;
    // The instance survives reinit, so it is created just when there is none; a new name then has
    // no effect on the existing instance.
    if (mInstance == XR_NULL_HANDLE) {
      XrInstanceCreateInfo create{XR_TYPE_INSTANCE_CREATE_INFO};
      std::memcpy(create.applicationInfo.applicationName, mApplicationName.c_str(), mApplicationName.size() + 1);
      create.applicationInfo.apiVersion = XR_MAKE_VERSION(1, 0, 18);
      const char* extensions[] = {XR_KHR_OPENGL_ENABLE_EXTENSION_NAME};
      create.enabledExtensionCount = 1;
      create.enabledExtensionNames = extensions;
      TAV_XR_TRY(gXr.CreateInstance(&create, &mInstance));
    }
    // A held system id means an earlier start got at least this far without a shutdown. Going on
    // would overwrite handles that are still live.
    if (mInstance == XR_NULL_HANDLE || mSystem != XR_NULL_SYSTEM_ID) return XR_ERROR_INITIALIZATION_FAILED;
    mFormFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
    mViewConfiguration = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
    mBlendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
    XrSystemGetInfo system{XR_TYPE_SYSTEM_GET_INFO};
    system.formFactor = mFormFactor;
    TAV_XR_TRY(gXr.GetSystem(mInstance, &system, &mSystem));
    // The check must come before the session: OpenXR refuses to create one until the graphics
    // requirements have been queried.
    TAV_XR_TRY(CheckGLVersion());
    gGL.GenFramebuffers(1, &mFrameBuffer);
    TAV_XR_TRY(MakeSession(referenceSpace));
    return MakeSwapchains();
  }

  XrResult CheckGLVersion() {
    PFN_xrGetOpenGLGraphicsRequirementsKHR requirementsOf = nullptr;
    // The function belongs to an extension, so it is looked up in the instance by name rather than
    // linked like the core calls.
    TAV_XR_TRY(gXr.GetInstanceProcAddr(mInstance, "xrGetOpenGLGraphicsRequirementsKHR",
                                      reinterpret_cast<PFN_xrVoidFunction*>(&requirementsOf)));
    if (!requirementsOf) return XR_ERROR_FUNCTION_UNSUPPORTED;
    XrGraphicsRequirementsOpenGLKHR requirements{XR_TYPE_GRAPHICS_REQUIREMENTS_OPENGL_KHR};
    TAV_XR_TRY(requirementsOf(mInstance, mSystem, &requirements));
    Int major = 0, minor = 0;
    gGL.GetIntegerv(k::MAJOR_VERSION, &major);
    gGL.GetIntegerv(k::MINOR_VERSION, &minor);
    const XrVersion version = XR_MAKE_VERSION(major, minor, 0);
    // XrVersion packs the major number above the minor and the patch, so plain integer comparison
    // orders versions. A 4.6 context passes a minimum of 4.5 because the minor decides once the
    // majors are equal.
    return version < requirements.minApiVersionSupported ? XR_ERROR_API_VERSION_UNSUPPORTED : XR_SUCCESS;
  }

  XrResult MakeSession(int32_t referenceSpace) {
    if (mInstance == XR_NULL_HANDLE || mSession != XR_NULL_HANDLE) return XR_ERROR_INITIALIZATION_FAILED;
    // The window system's binding (none off-screen: the runtime refuses).
    XrGraphicsBindingOpenGLXlibKHR xlib{XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR};
    xlib.xDisplay = static_cast<Display*>(mBinding.display);
    xlib.visualid = mBinding.visualId;
    xlib.glxFBConfig = static_cast<GLXFBConfig>(mBinding.frameBufferConfig);
    xlib.glxDrawable = static_cast<GLXDrawable>(mBinding.drawable);
    xlib.glxContext = static_cast<GLXContext>(mBinding.glContext);
    XrSessionCreateInfo create{XR_TYPE_SESSION_CREATE_INFO};
    // The binding is chained in when it was filled in for GLX; otherwise next is null and
    // CreateSession has no graphics binding. xlib is a local, so it has to outlive the call, as it
    // does here.
    create.next = mBinding.type == XR_TYPE_GRAPHICS_BINDING_OPENGL_XLIB_KHR ? &xlib : nullptr;
    create.systemId = mSystem;
    TAV_XR_TRY(gXr.CreateSession(mInstance, &create, &mSession));
    // Needs the session already made, because the hand spaces and the attachment belong to it.
    TAV_XR_TRY(MakeActions());
    XrReferenceSpaceCreateInfo space{XR_TYPE_REFERENCE_SPACE_CREATE_INFO};
    space.poseInReferenceSpace = kIdentityPose;
    // 0 selects the local space, with its origin near the headset's starting position, and 1 the
    // stage space, with its origin on the floor of the play area. Other numbers are refused after
    // the session exists, so shutdown still has it to free.
    if (referenceSpace == 0) {
      space.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_LOCAL;
    } else if (referenceSpace == 1) {
      space.referenceSpaceType = XR_REFERENCE_SPACE_TYPE_STAGE;
    } else {
      mRefused = true;
      return XR_ERROR_VALIDATION_FAILURE;
    }
    return gXr.CreateReferenceSpace(mSession, &space, &mAppSpace);
  }

  XrResult Path(const char* text, XrPath& path) { return gXr.StringToPath(mInstance, text, &path); }

  // Creates the action set, suggests bindings for each controller profile, makes one pose space
  // per hand and attaches the set. The attachment comes last because OpenXR freezes an attached
  // set and accepts no further actions or suggestions for it.
  XrResult MakeActions() {
    XrActionSetCreateInfo set{XR_TYPE_ACTION_SET_CREATE_INFO};
    std::strcpy(set.actionSetName, "gameplay");
    std::strcpy(set.localizedActionSetName, "Gameplay");
    set.priority = 0;
    TAV_XR_TRY(gXr.CreateActionSet(mInstance, &set, &mActionSet));
    TAV_XR_TRY(Path("/user/hand/left", mHandPaths[kLeft]));
    TAV_XR_TRY(Path("/user/hand/right", mHandPaths[kRight]));
    for (int i = 0; i < kActionCount; ++i) {
      XrActionCreateInfo action{XR_TYPE_ACTION_CREATE_INFO};
      std::strcpy(action.actionName, kXrActions[i].name);
      std::strcpy(action.localizedActionName, kXrActions[i].localised);
      action.actionType = kXrActions[i].type;
      // With both hands as subaction paths a single action can be read for each hand separately,
      // which is how SyncInput tells left from right.
      action.countSubactionPaths = 2;
      action.subactionPaths = mHandPaths;
      gXr.CreateAction(mActionSet, &action, &mActions[i]);
    }
    XrPath inputs[kInputCount][2] = {};
    for (int input = 0; input < kInputCount; ++input)
      for (int side = 0; side < 2; ++side) {
        // For kTriggerValue on the right this gives /user/hand/right/input/trigger/value. All 20
        // paths are made, including ones no table uses, since a path need not exist on a device to
        // be converted.
        const std::string text = std::string(side == kLeft ? "/user/hand/left/input/" : "/user/hand/right/input/") +
                                 kXrInputs[input];
        TAV_XR_TRY(Path(text.c_str(), inputs[input][side]));
      }
    // Each profile gets its own suggestion and the runtime picks the one that fits the connected
    // controllers. A failure on any profile ends the start.
    for (const XrProfileRow& profile : kXrProfiles) {
      XrPath path = XR_NULL_PATH;
      TAV_XR_TRY(Path(profile.path, path));
      std::vector<XrActionSuggestedBinding> bindings;
      for (size_t i = 0; i < profile.count; ++i)
        bindings.push_back({mActions[profile.bindings[i].action], inputs[profile.bindings[i].input][profile.bindings[i].side]});
      XrInteractionProfileSuggestedBinding suggested{XR_TYPE_INTERACTION_PROFILE_SUGGESTED_BINDING};
      suggested.interactionProfile = path;
      suggested.countSuggestedBindings = static_cast<uint32_t>(bindings.size());
      suggested.suggestedBindings = bindings.data();
      TAV_XR_TRY(gXr.SuggestInteractionProfileBindings(mInstance, &suggested));
    }
    for (int side = 0; side < 2; ++side) {
      XrActionSpaceCreateInfo space{XR_TYPE_ACTION_SPACE_CREATE_INFO};
      // Both spaces come from the same pose action; the subaction path alone decides which hand
      // each one follows.
      space.action = mActions[kHandPose];
      space.poseInActionSpace = kIdentityPose;
      space.subactionPath = mHandPaths[side];
      TAV_XR_TRY(gXr.CreateActionSpace(mSession, &space, &mHandSpaces[side]));
    }
    XrSessionActionSetsAttachInfo attach{XR_TYPE_SESSION_ACTION_SETS_ATTACH_INFO};
    attach.countActionSets = 1;
    attach.actionSets = &mActionSet;
    return gXr.AttachSessionActionSets(mSession, &attach);
  }

  XrResult MakeSwapchains() {
    XrSystemProperties properties{XR_TYPE_SYSTEM_PROPERTIES};
    TAV_XR_TRY(gXr.GetSystemProperties(mInstance, mSystem, &properties));
    uint32_t count = 0;
    // The usual two calls: the first, with capacity 0, asks for the count and the second fills the
    // array. Each element needs its type set before the second call, which assign does.
    TAV_XR_TRY(gXr.EnumerateViewConfigurationViews(mInstance, mSystem, mViewConfiguration, 0, &count, nullptr));
    mConfigViews.assign(count, {XR_TYPE_VIEW_CONFIGURATION_VIEW});
    TAV_XR_TRY(
        gXr.EnumerateViewConfigurationViews(mInstance, mSystem, mViewConfiguration, count, &count, mConfigViews.data()));
    mConfigViews.resize(std::min<size_t>(count, mConfigViews.size()));
    // BeginFrame compares the number of located views with this size, the configuration views and
    // the swapchains, so the three must stay equal.
    mViews.assign(mConfigViews.size(), {XR_TYPE_VIEW});
    if (mConfigViews.empty()) return XR_SUCCESS;
    uint32_t formatCount = 0;
    TAV_XR_TRY(gXr.EnumerateSwapchainFormats(mSession, 0, &formatCount, nullptr));
    std::vector<int64_t> formats(formatCount);
    uint32_t written = 0;
    TAV_XR_TRY(gXr.EnumerateSwapchainFormats(mSession, formatCount, &written, formats.data()));
    // The list must be as long as announced, or the entries could not be relied on; the start then
    // ends with this failure code.
    if (written != formatCount) return static_cast<XrResult>(-1000108000);
    // The runtime's order decides.
    const auto chosen = std::find_if(formats.begin(), formats.end(), [](int64_t format) {
      return std::find(std::begin(kXrColourFormats), std::end(kXrColourFormats), format) != std::end(kXrColourFormats);
    });
    // If none of the offered formats is in the table, 0 goes on to CreateSwapchain and its answer
    // decides how the start ends.
    mColourFormat = chosen == formats.end() ? 0 : *chosen;
    for (const XrViewConfigurationView& view : mConfigViews) {
      XrSwapchainCreateInfo create{XR_TYPE_SWAPCHAIN_CREATE_INFO};
      create.usageFlags = XR_SWAPCHAIN_USAGE_SAMPLED_BIT | XR_SWAPCHAIN_USAGE_COLOR_ATTACHMENT_BIT;
      create.format = mColourFormat;
      // Single-sampled, two-dimensional images with one layer and one level, matching the
      // TEXTURE_2D attachment and array index 0 in beginEye.
      create.sampleCount = 1;
      create.width = view.recommendedImageRectWidth;
      create.height = view.recommendedImageRectHeight;
      create.faceCount = 1;
      create.arraySize = 1;
      create.mipCount = 1;
      XrSwapchain handle = XR_NULL_HANDLE;
      TAV_XR_TRY(gXr.CreateSwapchain(mSession, &create, &handle));
      // Recorded before the images are listed, so that shutdown destroys the swapchain even if a
      // later call fails.
      mSwapchains.push_back({handle, static_cast<int32_t>(create.width), static_cast<int32_t>(create.height)});
      uint32_t imageCount = 0;
      TAV_XR_TRY(gXr.EnumerateSwapchainImages(handle, 0, &imageCount, nullptr));
      // The records live in a list because its nodes do not move when another swapchain is added,
      // which keeps the pointers in mImages valid.
      std::vector<XrSwapchainImageOpenGLKHR>& records =
          mImageRecords.emplace_back(imageCount, XrSwapchainImageOpenGLKHR{XR_TYPE_SWAPCHAIN_IMAGE_OPENGL_KHR});
      std::vector<XrSwapchainImageOpenGLKHR*>& pointers = mImages[handle];
      // The pointers are taken before the runtime fills the records in; they stay right because
      // the vector is not resized afterwards.
      for (XrSwapchainImageOpenGLKHR& record : records) pointers.push_back(&record);
      TAV_XR_TRY(gXr.EnumerateSwapchainImages(handle, imageCount, &imageCount,
                                              reinterpret_cast<XrSwapchainImageBaseHeader*>(records.data())));
    }
    return XR_SUCCESS;
  }

  XrResult BeginFrame() {
    XrFrameWaitInfo wait{XR_TYPE_FRAME_WAIT_INFO};
    XrFrameState frame{XR_TYPE_FRAME_STATE};
    // Blocks until the runtime wants the next frame, which paces the application. It must precede
    // BeginFrame and it supplies the display time.
    TAV_XR_TRY(gXr.WaitFrame(mSession, &wait, &frame));
    XrFrameBeginInfo begin{XR_TYPE_FRAME_BEGIN_INFO};
    TAV_XR_TRY(gXr.BeginFrame(mSession, &begin));
    // Emptied first, so every early return below leaves no projection views and beginEye refuses
    // to draw.
    mProjection.clear();
    mDisplayTime = frame.predictedDisplayTime;
    mShouldRender = frame.shouldRender == XR_TRUE;
    if (!mShouldRender) return XR_SUCCESS;
    XrViewLocateInfo locate{XR_TYPE_VIEW_LOCATE_INFO};
    locate.viewConfigurationType = mViewConfiguration;
    locate.displayTime = mDisplayTime;
    locate.space = mAppSpace;
    XrViewState state{XR_TYPE_VIEW_STATE};
    uint32_t located = 0;
    const XrResult code = gXr.LocateViews(mSession, &locate, &state, static_cast<uint32_t>(mViews.size()), &located,
                                          mViews.data());
    if (XR_FAILED(code)) {
      // The frame has already begun, so it still needs endFrame, which now submits no layer.
      mShouldRender = false;
      return code;
    }
    constexpr XrViewStateFlags kBoth = XR_VIEW_STATE_ORIENTATION_VALID_BIT | XR_VIEW_STATE_POSITION_VALID_BIT;
    // Rendering needs a valid orientation and position and one located view for each configuration
    // view and swapchain. Otherwise the frame is skipped but the success code is kept, as lost
    // tracking is not an error.
    if ((state.viewStateFlags & kBoth) != kBoth || located != mViews.size() || located != mConfigViews.size() ||
        located != mSwapchains.size()) {
      mShouldRender = false;
      return code;
    }
    mProjection.assign(located, {XR_TYPE_COMPOSITION_LAYER_PROJECTION_VIEW});
    return code;
  }

  // Returns the depth texture paired with a colour image, creating it on first use. A swapchain
  // cycles through few images, so after the first rounds this is a lookup.
  Uint DepthTextureFor(Uint colour) {
    const auto found = mDepthTextures.find(colour);
    if (found != mDepthTextures.end()) return found->second;
    Int width = 0, height = 0;
    // The size is read from the colour texture itself, so the two attachments match without
    // passing it in. The texture binding is changed here and not restored.
    gGL.BindTexture(k::TEXTURE_2D, colour);
    gGL.GetTexLevelParameteriv(k::TEXTURE_2D, 0, k::TEXTURE_WIDTH, &width);
    gGL.GetTexLevelParameteriv(k::TEXTURE_2D, 0, k::TEXTURE_HEIGHT, &height);
    Uint depth = 0;
    gGL.GenTextures(1, &depth);
    gGL.BindTexture(k::TEXTURE_2D, depth);
    gGL.TexParameteri(k::TEXTURE_2D, k::TEXTURE_MAG_FILTER, k::NEAREST);
    gGL.TexParameteri(k::TEXTURE_2D, k::TEXTURE_MIN_FILTER, k::NEAREST);
    gGL.TexParameteri(k::TEXTURE_2D, k::TEXTURE_WRAP_S, k::CLAMP_TO_EDGE);
    gGL.TexParameteri(k::TEXTURE_2D, k::TEXTURE_WRAP_T, k::CLAMP_TO_EDGE);
    gGL.TexImage2D(k::TEXTURE_2D, 0, k::DEPTH_COMPONENT32, width, height, 0, k::DEPTH_COMPONENT, k::FLOAT, nullptr);
    mDepthTextures[colour] = depth;
    return depth;
  }

  XrResult PollEvents() {
    for (;;) {
      // The runtime overwrites the whole buffer, and its type must be set back before every poll.
      mEvent = {XR_TYPE_EVENT_DATA_BUFFER};
      // An empty queue is reported as XR_EVENT_UNAVAILABLE, which is a positive success code.
      // XR_SUCCEEDED would accept it and the loop would never end.
      if (gXr.PollEvent(mInstance, &mEvent) != XR_SUCCESS) break;
      if (mEvent.type == XR_TYPE_EVENT_DATA_INSTANCE_LOSS_PENDING) {
        mNeedsInit = true;
        return XR_SUCCESS;
      }
      if (mEvent.type == XR_TYPE_EVENT_DATA_SESSION_STATE_CHANGED)
        return StateChanged(*reinterpret_cast<const XrEventDataSessionStateChanged*>(&mEvent));
    }
    // Reached once the queue is empty; actions are synchronised just for a running session.
    return mSessionRunning ? SyncInput() : XR_SUCCESS;
  }

  XrResult StateChanged(const XrEventDataSessionStateChanged& changed) {
    mSessionState = changed.state;
    // An event for another session, such as one left over from before a reinit, must not start or
    // stop the current one.
    if (changed.session != mSession) return XR_ERROR_INITIALIZATION_FAILED;
    switch (changed.state) {
      case XR_SESSION_STATE_READY: {
        if (mSession == XR_NULL_HANDLE) return XR_ERROR_INITIALIZATION_FAILED;
        XrSessionBeginInfo begin{XR_TYPE_SESSION_BEGIN_INFO};
        begin.primaryViewConfigurationType = mViewConfiguration;
        const XrResult code = gXr.BeginSession(mSession, &begin);
        // From here beginFrame accepts frames; the runtime allows the frame loop only between
        // BeginSession and EndSession.
        if (XR_SUCCEEDED(code)) mSessionRunning = true;
        return code;
      }
      case XR_SESSION_STATE_STOPPING:
        if (mSession == XR_NULL_HANDLE) return XR_ERROR_INITIALIZATION_FAILED;
        // Cleared before the call, so frames stop even if EndSession fails.
        mSessionRunning = false;
        return gXr.EndSession(mSession);
      case XR_SESSION_STATE_LOSS_PENDING:
        // The session is about to be lost, so the caller learns through needsInit that a new start
        // is needed.
        mNeedsInit = true;
        return XR_SUCCESS;
      case XR_SESSION_STATE_EXITING:
        // The user or the runtime asked the application to leave, so no restart is requested.
        mNeedsInit = false;
        return XR_SUCCESS;
      default:
        return XR_SUCCESS;
    }
  }

  XrResult SyncInput() {
    XrActiveActionSet active{mActionSet, XR_NULL_PATH};
    XrActionsSyncInfo sync{XR_TYPE_ACTIONS_SYNC_INFO};
    sync.countActiveActionSets = 1;
    sync.activeActionSets = &active;
    // Updates the state of all actions at once; the reads below return this snapshot. Without
    // focus the call still succeeds but the actions become inactive, so held buttons are released.
    TAV_XR_TRY(gXr.SyncActions(mSession, &sync));
    for (int side = 0; side < 2; ++side) {
      XrActionStateGetInfo get{XR_TYPE_ACTION_STATE_GET_INFO};
      get.subactionPath = mHandPaths[side];
      for (int button = 0; button < kButtons; ++button) {
        // Button 0 is kAButton and the rest follow in the enum's order, so kButtons must not run
        // past kStickButton.
        get.action = mActions[kAButton + button];
        XrActionStateBoolean state{XR_TYPE_ACTION_STATE_BOOLEAN};
        const bool read = XR_SUCCEEDED(gXr.GetActionStateBoolean(mSession, &get, &state));
        // An action with no binding on this hand is inactive and reads as not pressed, like X on
        // the right touch controller.
        mButtons[side * kButtons + button] = read && state.isActive && state.currentState;
      }
      for (int axis = 0; axis < kAxes; ++axis) {
        // The same scheme from kTrigger: axis 0 is the trigger, 1 the squeeze, 2 and 3 the
        // thumbstick's x and y.
        get.action = mActions[kTrigger + axis];
        XrActionStateFloat state{XR_TYPE_ACTION_STATE_FLOAT};
        const bool read = XR_SUCCEEDED(gXr.GetActionStateFloat(mSession, &get, &state));
        mAxes[side * kAxes + axis] = read && state.isActive ? state.currentState : 0.f;
      }
      get.action = mActions[kHandPose];
      XrActionStatePose pose{XR_TYPE_ACTION_STATE_POSE};
      TAV_XR_TRY(gXr.GetActionStatePose(mSession, &get, &pose));
    }
    return XR_SUCCESS;
  }

  XrActionSet mActionSet = XR_NULL_HANDLE;
  XrAction mActions[kActionCount] = {};
  XrPath mHandPaths[2] = {};
  // One pose space per hand, left then right; locateHand takes its hand number as the index.
  XrSpace mHandSpaces[2] = {};
  XrInstance mInstance = XR_NULL_HANDLE;
  XrSession mSession = XR_NULL_HANDLE;
  XrSystemId mSystem = XR_NULL_SYSTEM_ID;
  XrFormFactor mFormFactor = XR_FORM_FACTOR_HEAD_MOUNTED_DISPLAY;
  XrViewConfigurationType mViewConfiguration = XR_VIEW_CONFIGURATION_TYPE_PRIMARY_STEREO;
  XrEnvironmentBlendMode mBlendMode = XR_ENVIRONMENT_BLEND_MODE_OPAQUE;
  XrSpace mAppSpace = XR_NULL_HANDLE;
  std::vector<XrViewConfigurationView> mConfigViews;
  std::vector<XrSwapchainRecord> mSwapchains;
  // For each swapchain, its images in the order of the index that AcquireSwapchainImage returns.
  // The pointers do not own the records.
  std::map<XrSwapchain, std::vector<XrSwapchainImageOpenGLKHR*>> mImages;
  std::list<std::vector<XrSwapchainImageOpenGLKHR>> mImageRecords;
  std::vector<XrView> mViews;
  int64_t mColourFormat = -1;
  XrEventDataBuffer mEvent{XR_TYPE_EVENT_DATA_BUFFER};
  XrSessionState mSessionState = XR_SESSION_STATE_UNKNOWN;
  bool mSessionRunning = false;
  // From the colour image's texture name to its depth texture, which this class owns and deletes
  // in shutdown.
  std::map<Uint, Uint> mDepthTextures;
  // One entry per view, sized by BeginFrame, filled by beginEye and read by endFrame. It must not
  // be resized between those calls of a frame.
  std::vector<XrCompositionLayerProjectionView> mProjection;
  XrTime mDisplayTime = 0;
  // Set by beginEye and released by endEye, so eyes have to be drawn one after the other and not
  // interleaved.
  XrSwapchain mCurrentSwapchain = XR_NULL_HANDLE;
  bool mShouldRender = false;
  Uint mFrameBuffer = 0;
  // The result of the last init alone; getStatus reports it, and frame or event failures do not
  // change it.
  XrResult mLastResult = XR_SUCCESS;
  bool mRefused = false;
};

}  // namespace

// No OpenXR call is made until init, so the backend can be created on a system without a runtime.
std::unique_ptr<VRBackend> MakeOpenXRBackend() { return std::make_unique<VRBackendOpenXR>(); }

}  // namespace platform::gl::vr
