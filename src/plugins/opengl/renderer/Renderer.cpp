#include "plugins/opengl/renderer/Renderer.h"

#include <utility>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "bind/LuaFamilies.h"
#include "engine/API.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/log/SystemLogOptions.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "platform/gl/EntryPoints.h"
#include "platform/ui/Windows.h"
#include "plugins/gui/controls/Canvas.h"
#include "plugins/gui/window/Window.h"
#include "toolkit/Widget.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/handles/OpenGLHandles.h"
#include "plugins/opengl/renderer/RenderContextDraw.h"
#include "plugins/opengl/texture/RFTexture.h"
#include "plugins/opengl/window/OGLContext.h"
#include "plugins/opengl/window/RendererWindow.h"
#include "plugins/root/callback/CallbackBuilder.h"

namespace OpenGL {

TAV_MEMBER_ENUM_NAMES(Renderer, RenderPhase, OPENGL_RENDER_PHASE_NAMES);
TAV_DEFINE_MEMBERS(Renderer, OPENGL_RENDERER_MEMBERS)
TAV_DEFINE_OBJECT_SERIALIZE(Renderer, OPENGL_RENDERER_MEMBERS)

namespace {

// The tick's node while a registry runs.
TAV::StrongPtr<Root::APINode> RendererTickNode() {
  return TAV::gAPI ? g_function_OpenGL_Renderer_Tick : TAV::StrongPtr<Root::APINode>();
}

// The emulated eyes' fields of view (left, right, up, down; radians): 52°
// outwards, 45° inwards, 48° up, 50° down, mirrored for the right eye.
constexpr float kEmulatedEyeFOV[2][4] = {{-0.9075712f, 0.7853982f, 0.8377581f, -0.8726646f},
                                         {-0.7853982f, 0.9075712f, 0.8377581f, -0.8726646f}};

// Seconds of frames that the frame rate is averaged over.
constexpr float kFramerateWindow = 3.f;

bool RendererListed(const TAV::Array<TAV::StrongPtr<RendererWindow>>& windows, const RendererWindow* window) {
  for (int i = 0; i < windows.size(); ++i)
    if (windows[i].Ptr() == window) return true;
  return false;
}

// Whether a canvas can be drawn now: it has its widget and is visible, and a
// Draw handler that runs a script finds the canvas in a window that exists.
bool RendererCanvasDrawable(GUI::Canvas& canvas) {
  if (!canvas.GetWidget() || !canvas.Get_Visible()) return false;
  const TAV::StrongPtr<Root::Script>& draw = canvas.evt_Draw;
  if (draw && draw->m_Language != Root::Enum_ScriptLanguage::E_Internal) {
    const TAV::StrongPtr<GUI::Window> window = canvas.Get_Window();
    if (!window || !window->GetWidget()) return false;
  }
  return true;
}

// A window is inactive when the top-level window of its widget is not the
// system's active one (`active`).
bool RendererCanvasInactive(const GUI::Canvas& canvas, platform::ui::WindowHandle active) {
  platform::ui::WindowHandle top = canvas.GetWidget()->get_handle();
  for (platform::ui::WindowHandle parent = platform::ui::GetParent(top); parent != platform::ui::kNoWindow;
       parent = platform::ui::GetParent(top))
    top = parent;
  return top != platform::ui::kNoWindow && top != active;
}

// The canvas's frame-rate statistics after a frame step of `delta` seconds.
void RendererCountFrame(GUI::Canvas& canvas, float delta, bool due) {
  canvas.m_FramerateCalculateTime += delta;
  if (due) canvas.m_FramerateCalculateFrames += 1;
  canvas.m_FramerateCalculateBufferTime.push_back(delta);
  canvas.m_FramerateCalculateBufferFrames.push_back(due ? 1 : 0);
  while (canvas.m_FramerateCalculateTime > kFramerateWindow && canvas.m_FramerateCalculateBufferTime.size() > 0 &&
         canvas.m_FramerateCalculateBufferFrames.size() > 0) {
    canvas.m_FramerateCalculateTime -= canvas.m_FramerateCalculateBufferTime[0];
    canvas.m_FramerateCalculateFrames -= canvas.m_FramerateCalculateBufferFrames[0];
    canvas.m_FramerateCalculateBufferTime.remove(0);
    canvas.m_FramerateCalculateBufferFrames.remove(0);
  }
  canvas.m_FramerateCurrent = canvas.m_FramerateCalculateTime > 0
                                  ? static_cast<float>(canvas.m_FramerateCalculateFrames) /
                                        canvas.m_FramerateCalculateTime
                                  : 0.f;
}

bool RendererFramebufferComplete() {
  namespace gl = platform::gl;
  return gl::gGL.CheckFramebufferStatus(gl::constant::FRAMEBUFFER) == gl::constant::FRAMEBUFFER_COMPLETE;
}

// After a window's context went: the context of the first other window of
// the active renderer made current, so that GL calls keep a drawable.
void RendererRestoreCurrentContext(const RendererWindow& gone) {
  const TAV::StrongPtr<Renderer> renderer = Renderer::Active();
  if (!renderer) return;
  if (RendererWindow* other = RendererWindow::FirstOtherWithContext(renderer->m_RendererWindows, gone))
    other->Get_Handle()->makeCurrent();
}
const bool kRendererRestoresContexts = (gRestoreCurrentContext = &RendererRestoreCurrentContext, true);

}  // namespace

Renderer::~Renderer() {
  UnregisterTick();
  // Each window's teardown releases its drawable; none finds this renderer's
  // list to make another window current from.
  TAV::Array<TAV::StrongPtr<RendererWindow>> windows;
  windows.swap(m_RendererWindows);
  windows.clear();
  // The context goes with the application's renderer, not with a copy of it
  // that a script made while that one still draws.
  const TAV::StrongPtr<Renderer> active = Active();
  if (!active || active.Ptr() == this) DestroySharedGLContext();
}

TAV::StrongPtr<Renderer> Renderer::Active() { return TAV::DynamicCast<Renderer>(GUI::g_ActiveRenderer); }

TAV::StrongPtr<Renderer> Renderer::RequireActive() {
  TAV::StrongPtr<Renderer> renderer = Active();
  if (!renderer) TAV::LogMissingThis(sType.lock());
  return renderer;
}

void Renderer::PostInit() {
  // Not GUI.Renderer's registration: the frame step would call both.
  TAV::Abstract::PostInit();
  if (RendererTickNode()) Root::SystemInfo::Func_RegisterTick(Func__Callback_Tick(GetThis()));
}

Root::Callback Renderer::Func__Callback_Tick(const TAV::StrongPtr<Renderer>& This) {
  return Root::BuildCallback<&Renderer::Func_Tick>(g_function_OpenGL_Renderer_Tick, This);
}

void Renderer::EndDrawing() {
  DrawFlush();
  m_DrawingEnded = true;
  UnregisterTick();
}

void Renderer::UnregisterTick() {
  // Every registration of this renderer, whichever host was current when it
  // was made: the plug-in's start makes the renderer before the script host
  // exists, and a quit comes from a script on that host.
  if (RendererTickNode()) Root::SystemInfo::Func_UnregisterTicks(this);
}

void Renderer::Func_Tick() {
  if (m_DrawingEnded) return;
  m_CurrentRendering = true;
  // A copy: windows added or removed while drawing do not disturb the walk.
  const TAV::Array<TAV::StrongPtr<RendererWindow>> windows = m_RendererWindows;
  const float delta = static_cast<float>(Root::SystemInfo::Get_TickInterval());
  const platform::ui::WindowHandle active = platform::ui::GetActiveWindow();
  for (int i = 0; i < windows.size(); ++i) {
    const TAV::StrongPtr<RendererWindow>& window = windows[i];
    if (!window || !RendererListed(m_RendererWindows, window.Ptr())) continue;
    window->m_Rendered = false;
    const TAV::StrongPtr<GUI::Canvas> canvas = window->m_Canvas.lock();
    if (!canvas || !RendererCanvasDrawable(*canvas)) continue;
    const Root::Vector2 size = canvas->Get_Size().Get_ScaleDpi();
    if (size.m_X < 1 && size.m_Y < 1) continue;
    const bool inactive = RendererCanvasInactive(*canvas, active);
    Set_CurrentRenderWindow(window);
    // Textures dropped while no drawable was current go now.
    RFTexture::DeleteGoneNames();

    float interval = canvas->m_DrawInterval + delta;
    const float elapsed = interval;
    bool due = false;
    if (Root::gSystemLogOptions.m_DisableFramerateLimits) {
      due = true;
    } else {
      // A limit of 0 gives an infinite period: never due.
      const float limit = inactive ? canvas->m_FramerateMaximumInactive : canvas->m_FramerateMaximum;
      due = interval >= (1000.f / limit) / 1000.f;
    }
    if (due) interval = 0;
    RendererCountFrame(*canvas, delta, due);
    if (due) DrawWindow(*window, canvas, size, elapsed);
    canvas->m_DrawInterval = interval;
  }
  m_CurrentRendering = false;
}

void Renderer::DrawWindow(RendererWindow& window, const TAV::StrongPtr<GUI::Canvas>& canvas,
                          const Root::Vector2& size, float elapsed) {
  // A window a script made has no context to draw with.
  OGLContext* context = window.Get_Handle();
  if (!context) return;
  // Over the canvas as it is laid out now (a layout change that moved only
  // a container around the canvas told the canvas nothing).
  context->follow();
  // The native window may have come after its context was first made
  // current (X: the child window appears with its top-level), leaving the
  // context without a frame buffer to draw into: making it current again
  // binds the window; until it exists the window is not drawn.
  if (!m_CurrentSurface && !RendererFramebufferComplete()) {
    context->makeCurrent();
    if (!RendererFramebufferComplete()) return;
  }
  m_CurrentCanvasSize = size;
  context->update(elapsed);
  Func_Render(canvas, Enum_RenderPhase::E_ShadowMap);
  const VRFrameState frame = context->beginFrame();
  bool emulatedDrawn = false;
  if (canvas->m_VREnabled) {
    for (int pass = 0; pass < 2; ++pass) {
      const bool emulated = pass == 1;
      if (emulated ? !Root::gSystemLogOptions.m_DebugVR : !frame.shouldRender) continue;
      m_CurrentVREnabled = true;
      m_CurrentVREmulated = emulated;
      for (int eye = 0; eye < 2; ++eye) {
        Root::Vector3 position;
        Root::Vector4 orientation(0.f, 0.f, 0.f, 1.f);
        const float* fov = kEmulatedEyeFOV[eye];
        Root::Rect rect;
        VREyeView view;
        if (emulated) {
          const float half = static_cast<float>(static_cast<int>(size.m_X / 2));
          rect = Root::Rect(eye == 0 ? 0.f : half, 0.f, half, size.m_Y);
        } else {
          view = context->beginEye(eye);
          platform::gl::Int viewport[4] = {};
          Checked(": glGetIntegerv(GL_VIEWPORT, viewport)",
                  [&] { platform::gl::gGL.GetIntegerv(platform::gl::constant::VIEWPORT, viewport); });
          // The runtime's axes to the engine's.
          position = Root::Vector3(-view.position[2], view.position[0], view.position[1]);
          orientation =
              Root::Vector4(view.orientation[2], -view.orientation[0], -view.orientation[1], view.orientation[3]);
          fov = view.fov;
          rect = Root::Rect(static_cast<float>(viewport[0]), static_cast<float>(viewport[1]),
                            static_cast<float>(viewport[2]), static_cast<float>(viewport[3]));
        }
        m_CurrentVREyeOrientation = orientation;
        m_CurrentVREyeIndex = eye;
        m_CurrentVREyePosition = Root::Vector3(position.m_X * m_CurrentVRScale + m_CurrentVROffset.m_X,
                                               position.m_Y * m_CurrentVRScale + m_CurrentVROffset.m_Y,
                                               position.m_Z * m_CurrentVRScale + m_CurrentVROffset.m_Z);
        m_CurrentVREyeFOV = Root::Rect(fov[0], fov[1], fov[2], fov[3]);
        m_CurrentRenderViewport = rect;
        Func_Render(canvas, Enum_RenderPhase::E_Draw);
        if (!emulated) context->endEye(eye);
      }
      m_CurrentVREnabled = false;
      emulatedDrawn = emulatedDrawn || emulated;
    }
  }
  // Real eyes draw into the headset's buffers: the window still needs its
  // own picture, unless emulated eyes drew it.
  if (!emulatedDrawn) {
    m_CurrentVREmulated = false;
    m_CurrentRenderViewport = Root::Rect(0.f, 0.f, size.m_X, size.m_Y);
    Func_Render(canvas, Enum_RenderPhase::E_Draw);
    window.m_Rendered = true;
  }
  context->endFrame();
}

void Renderer::Func_ChangeZBias(int32_t bias) {
  DrawFlush();
  Func_DepthRange(0.f, 1.f - static_cast<float>(bias) * 0.25f / 65535.f);
}

void Renderer::Set_CurrentRenderWindow(const TAV::WeakPtr<RendererWindow>& window) {
  DrawFlush();
  const TAV::StrongPtr<RendererWindow> target = window.lock();
  const bool changed = target.Ptr() != m_CurrentRenderWindow.lock().Ptr();
  if (changed) m_CurrentRenderWindow = window;
  OGLContext* context = target ? target->Get_Handle() : nullptr;
  if (!context) return;
  // Also when the layer has another drawable current: a window's teardown
  // leaves the context elsewhere (or nowhere) without telling the renderer.
  if (changed || gGLLayer.currentDrawable() != context->getDrawable()) context->makeCurrent();
}

void Renderer::Set_MatrixWorld(const Root::Matrix4x4& matrix) {
  DrawFlush();
  m_MatrixWorld = matrix;
  m_MatrixDirtyMVP = m_MatrixDirtyMV = m_MatrixDirtyNMV = true;
}
void Renderer::Set_MatrixView(const Root::Matrix4x4& matrix) {
  DrawFlush();
  m_MatrixView = matrix;
  m_MatrixDirtyMVP = m_MatrixDirtyMV = m_MatrixDirtyNV = true;
}
void Renderer::Set_MatrixProjection(const Root::Matrix4x4& matrix) {
  DrawFlush();
  m_MatrixProjection = matrix;
  m_MatrixDirtyMVP = m_MatrixDirtyMV = true;
}

const Root::Matrix4x4& Renderer::Get_MatrixMV() {
  if (m_MatrixDirtyMV) {
    m_MatrixMV = Root::Matrix4x4::Func_Multiply(m_MatrixWorld, m_MatrixView);
    m_MatrixDirtyMV = false;
  }
  return m_MatrixMV;
}
const Root::Matrix4x4& Renderer::Get_MatrixMVP() {
  if (m_MatrixDirtyMVP) {
    m_MatrixMVP = Root::Matrix4x4::Func_Multiply(Get_MatrixMV(), m_MatrixProjection);
    m_MatrixDirtyMVP = false;
  }
  return m_MatrixMVP;
}
const Root::Matrix4x4& Renderer::Get_MatrixNMV() {
  if (m_MatrixDirtyNMV) {
    m_MatrixNMV = m_MatrixWorld.Get_Inverted().Get_Transposed();
    m_MatrixDirtyNMV = false;
  }
  return m_MatrixNMV;
}
const Root::Matrix4x4& Renderer::Get_MatrixNV() {
  if (m_MatrixDirtyNV) {
    m_MatrixNV = m_MatrixView.Get_Inverted();
    m_MatrixDirtyNV = false;
  }
  return m_MatrixNV;
}

Root::MatrixProjectionInfo Renderer::Get_ProjectionInfo() {
  Root::MatrixProjectionInfo info;
  info.m_Matrix = Get_MatrixMVP();
  info.m_Viewport = m_Viewport;
  info.m_ViewportMinZ = m_ViewportMinZ;
  info.m_ViewportMaxZ = m_ViewportMaxZ;
  return info;
}

void Func_PluginInit() {
  GUI::g_ActiveRenderer = TAV::StaticCast<GUI::Renderer>(Renderer::Func__New());
}

void Func_PluginTerminate() {
  if (const TAV::StrongPtr<Renderer> renderer = Renderer::Active()) renderer->EndDrawing();
  GUI::g_ActiveRenderer = {};
}

void DebugMessage(uint32_t, uint32_t, uint32_t, uint32_t severity, int32_t, const char* message, const void*) {
  namespace k = platform::gl::constant;
  static constexpr std::pair<uint32_t, const char*> kSeverities[] = {{k::DEBUG_SEVERITY_HIGH, "High"},
                                                                     {k::DEBUG_SEVERITY_MEDIUM, "Medium"},
                                                                     {k::DEBUG_SEVERITY_LOW, "Low"},
                                                                     {k::DEBUG_SEVERITY_NOTIFICATION, "Notif"}};
  const char* name = "Unknown";
  for (const auto& [value, text] : kSeverities)
    if (value == severity) name = text;
  TAV::Log(0, TAV::Level::Debug, String("OpenGL (") + name + ") " + (message ? message : ""));
}

}  // namespace OpenGL
