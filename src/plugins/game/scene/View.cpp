#include "plugins/game/scene/View.h"

#include <vector>

#include "base/SerialMembers.h"
#include "base/Variant.h"
#include "model/ArrayAccessors.h"
#include "model/log/SystemLogOptions.h"
#include "model/script/EventCall.h"
#include "model/script/Script.h"
#include "model/value/Color.h"
#include "model/value/Rect.h"
#include "plugins/opengl/font/Text.h"
#include "plugins/opengl/gl/Functions.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/surface/Surface.h"
#include "plugins/opengl/texture/RFTexture.h"

namespace Game {

TAV_DEFINE_MEMBERS(View, GAME_VIEW_MEMBERS)

namespace {

using OpenGL::Renderer;
using Phase = Renderer::Enum_RenderPhase;

// The depth range of a slot without a camera, and of the events around the
// slots.
constexpr float kPlainMinZ = 1.f;
constexpr float kPlainMaxZ = 1024.f;

// A focus reference stored as an object reference; a read value that
// differs from the current one goes through the setter, so that the focus
// rules hold for loaded views.
template <class T, class Set>
void SerializeFocus(TAV::Serial* serial, const char* name, const TAV::WeakPtr<T>& member, Set set) {
  TAV::WeakPtr<T> value = member;
  serial->SerializePointer(name, value, T::sType.lock());
  if (!serial->IsWriting() && value.lock().Ptr() != member.lock().Ptr()) set(value);
}

// One entry of the draw list: a layered scene (none when it expired) or the
// focused slot, whose scene is chosen when it draws.
struct Slot {
  TAV::StrongPtr<Scene> scene;
  bool focused = false;
};

// Clears the colour buffer inside the scissor rectangle (the viewport).
void ClearColorInScissor(const Root::Color& color) {
  OpenGL::Func_Enable(OpenGL::Enum_Cap::E_SCISSOR_TEST);
  OpenGL::Func_ClearColor(color.m_Red / 255.f, color.m_Green / 255.f, color.m_Blue / 255.f, color.m_Alpha / 255.f);
  OpenGL::Func_Clear(OpenGL::Enum_ClearFlags::E_COLOR_BUFFER_BIT);
  OpenGL::Func_Disable(OpenGL::Enum_Cap::E_SCISSOR_TEST);
}

// The renderer state a view's draw changes and puts back.
struct SavedState {
  explicit SavedState(Renderer& renderer)
      : viewport(renderer.Get_Viewport()),
        world(renderer.Get_MatrixWorld()),
        view(renderer.Get_MatrixView()),
        projection(renderer.Get_MatrixProjection()),
        surface(renderer.Get_CurrentSurface()),
        renderViewport(renderer.m_CurrentRenderViewport),
        canvasSize(renderer.m_CurrentCanvasSize),
        minZ(renderer.m_ViewportMinZ),
        maxZ(renderer.m_ViewportMaxZ) {}
  Root::Rect viewport;
  Root::Matrix4x4 world, view, projection;
  TAV::StrongPtr<OpenGL::Surface> surface;
  // The target the viewport maps into: the canvas's, or the render image's
  // while the view draws into it.
  Root::Rect renderViewport;
  Root::Vector2 canvasSize;
  float minZ, maxZ;
};

}  // namespace

bool SceneListHolds(const TAV::Array<TAV::WeakPtr<Scene>>& scenes, const Scene* scene) {
  for (const TAV::WeakPtr<Scene>& entry : scenes)
    if (entry.lock().Ptr() == scene) return true;
  return false;
}

bool SceneListsView(const Scene& scene, const View* view) {
  for (const TAV::WeakPtr<View>& entry : scene.m_FocusedViews)
    if (entry.lock().Ptr() == view) return true;
  return false;
}

void RaiseSceneEvent(Scene& scene, const TAV::StrongPtr<Root::Script>& script,
                     const TAV::StrongPtr<Root::APINode>& node) {
  if (!script || !script->Func_Valid()) return;
  Root::CallEvent(Root::EventSourceOf(scene), node, script, {}, {});
}

// Not the rule's form: the focus references go through their setters, and
// RenderImage is a resource reference.
void View::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  SerializeFocus(serial, "FocusedScene", m_FocusedScene, [this](const auto& v) { Set_FocusedScene(v); });
  SerializeFocus(serial, "FocusedCamera", m_FocusedCamera, [this](const auto& v) { Set_FocusedCamera(v); });
  SerializeFocus(serial, "FocusedActor", m_FocusedActor, [this](const auto& v) { Set_FocusedActor(v); });
  TAV_SERIALIZE_FIELDS(GAME_VIEW_HEAD_ROWS)
  TAV::WeakPtr<Root::Image> image = m_RenderImage;
  serial->SerializeResource("RenderImage", image);
  if (!serial->IsWriting()) m_RenderImage = image.lock();
  TAV_SERIALIZE_FIELDS(GAME_VIEW_TAIL_ROWS)
  Object::Serialize(serial);
}

void View::CopyEvents() {
  Object::CopyEvents();
  TAV_COPY_EVENTS(GAME_VIEW_MEMBERS)
}

void View::Set_FocusedScene(const TAV::WeakPtr<Scene>& given) {
  const TAV::StrongPtr<Scene> scene = given.lock();
  if (scene.Ptr() == m_FocusedScene.lock().Ptr()) return;
  const TAV::StrongPtr<View> self = GetThis();
  // A canvas that does not list the view has no place to pair it with the
  // scene: the view keeps the scene itself, as one without a canvas does.
  const TAV::StrongPtr<GameCanvas> canvas = m_FocusedCanvas.lock();
  if (!canvas || !FocusOnCanvas(*canvas, scene, self)) m_FocusedScene = scene;
  const TAV::StrongPtr<Scene> focused = m_FocusedScene.lock();
  if (const TAV::StrongPtr<Object> actor = m_FocusedActor.lock())
    if (actor->Get_Scene().Ptr() != focused.Ptr()) m_FocusedActor = {};
  if (const TAV::StrongPtr<Camera> camera = m_FocusedCamera.lock())
    if (camera->Get_Scene().Ptr() != focused.Ptr()) m_FocusedCamera = {};
}

void View::Set_FocusedCamera(const TAV::WeakPtr<Camera>& camera) {
  m_FocusedCamera = camera;
  if (const TAV::StrongPtr<Camera> alive = camera.lock()) Set_FocusedScene(alive->Get_Scene());
}

void View::Set_FocusedActor(const TAV::WeakPtr<Object>& actor) {
  m_FocusedActor = actor;
  if (const TAV::StrongPtr<Object> alive = actor.lock()) Set_FocusedScene(alive->Get_Scene());
}

void View::Set_LayeredScenesBelow(const TAV::Array<TAV::WeakPtr<Scene>>& scenes) {
  const TAV::Array<TAV::WeakPtr<Scene>> old = m_LayeredScenesBelow;
  if (&scenes != &m_LayeredScenesBelow) m_LayeredScenesBelow = scenes;
  UpdateFocusedViews(old);
}

void View::Set_LayeredScenesAbove(const TAV::Array<TAV::WeakPtr<Scene>>& scenes) {
  const TAV::Array<TAV::WeakPtr<Scene>> old = m_LayeredScenesAbove;
  if (&scenes != &m_LayeredScenesAbove) m_LayeredScenesAbove = scenes;
  UpdateFocusedViews(old);
}

void View::UpdateFocusedViews(const TAV::Array<TAV::WeakPtr<Scene>>& old) {
  std::vector<TAV::StrongPtr<Scene>> affected;
  const auto collect = [&affected](const TAV::Array<TAV::WeakPtr<Scene>>& scenes) {
    for (const TAV::WeakPtr<Scene>& entry : scenes) {
      TAV::StrongPtr<Scene> scene = entry.lock();
      if (!scene) continue;
      bool seen = false;
      for (const TAV::StrongPtr<Scene>& known : affected) seen = seen || known.Ptr() == scene.Ptr();
      if (!seen) affected.push_back(scene);
    }
  };
  collect(old);
  collect(m_LayeredScenesAbove);
  collect(m_LayeredScenesBelow);
  const TAV::StrongPtr<View> self = GetThis();
  for (const TAV::StrongPtr<Scene>& scene : affected) {
    const bool shown = SceneListHolds(m_LayeredScenesAbove, scene.Ptr()) || SceneListHolds(m_LayeredScenesBelow, scene.Ptr()) ||
                       m_FocusedScene.lock().Ptr() == scene.Ptr();
    if (shown) {
      if (SceneListsView(*scene, this)) continue;
      scene->Func__Add_FocusedViews(self);
      if (scene->m_FocusedViews.size() == 1) RaiseSceneEvent(*scene, scene->evt_Opened, g_event_Game_Scene_Opened);
    } else if (SceneListsView(*scene, this)) {
      // Closed only when the view did show it: a scene never opened by this
      // view is not closed by it.
      scene->Func__Remove_FocusedViews(self);
      if (scene->m_FocusedViews.empty()) RaiseSceneEvent(*scene, scene->evt_Closed, g_event_Game_Scene_Closed);
    }
  }
}

void View::Func_DrawProcess(const TAV::StrongPtr<Scene>& scene) {
  if (scene) RenderRecord::AppendAtPosition(*this, *scene);
  Object::Func_DrawProcess(scene);
}

Camera& View::EnsureManagedCamera() {
  if (!m_ManagedCamera) m_ManagedCamera = Camera::Func__New();
  return *m_ManagedCamera;
}

void View::RaiseDrawEvent(const TAV::StrongPtr<Root::Script>& script, const TAV::StrongPtr<Root::APINode>& node,
                          const TAV::StrongPtr<OpenGL::RenderContext>& context) {
  if (!script || !script->Func_Valid()) return;
  static const char* const kNames[] = {"RenderContext"};
  TAV::Array<Root::Variant> arguments;
  arguments.push_back(Root::Variant(TAV::StrongPtr<TAV::Abstract>(context)));
  Root::CallEvent(Root::EventSourceOf(*this), node, script, kNames, arguments);
}

bool View::BindRenderImage(Renderer& renderer, GUI::RenderContext& context, const Root::Vector2& size) {
  Root::Image& image = *m_RenderImage;
  const int32_t w = static_cast<int32_t>(size.m_X), h = static_cast<int32_t>(size.m_Y);
  const TAV::StrongPtr<Root::APINode> type = OpenGL::RFTexture::sType.lock();
  TAV::StrongPtr<OpenGL::RFTexture> texture = TAV::DynamicCast<OpenGL::RFTexture>(image.Func_FindFormat(type));
  const bool keepsSize = image.m_Width == w && image.m_Height == h;
  const bool surfaceOnTexture =
      m_ManagedSurface && texture && m_ManagedSurface->m_RFTexture.lock().Ptr() == texture.Ptr();
  if (!(surfaceOnTexture && keepsSize)) {
    image.m_Width = w;
    image.m_Height = h;
    bool newTexture = true, newSurface = true;
    if (keepsSize)
      newTexture = !texture;
    else if (surfaceOnTexture && w <= texture->m_Width && h <= texture->m_Height)
      newTexture = newSurface = false;
    if (newTexture) {
      const TAV::StrongPtr<Root::Image> made =
          OpenGL::Func_CreateTexture(w, h, OpenGL::Enum_Format::E_RGBA, false, Root::Color(255, 255, 255, 255));
      image.Func_RemoveFormat(type);
      texture = made ? TAV::DynamicCast<OpenGL::RFTexture>(made->Func_FindFormat(type))
                     : TAV::StrongPtr<OpenGL::RFTexture>();
      if (texture) {
        // GL holds the texture at w x h; the record of its creation names
        // the powers of two above. The fit test, the area and the frame
        // buffer over the whole texture go by what GL holds.
        texture->m_Width = w;
        texture->m_Height = h;
        image.Func__Add_Formats(texture);
      }
      // The image's texture cache would still answer the old texture while
      // anything holds it: the frame buffer must find the new one.
      image.Set_RFTexture(texture);
    }
    // No texture (its creation logged why): the view draws into the current
    // target, as without a render image.
    if (!texture) {
      m_ManagedSurface = {};
      return false;
    }
    if (newSurface) m_ManagedSurface = OpenGL::Surface::Func__New2(w, h, m_RenderImage);
    const float sx = static_cast<float>(w) / static_cast<float>(texture->m_Width);
    const float sy = static_cast<float>(h) / static_cast<float>(texture->m_Height);
    texture->m_TextureArea = Root::Rect(0.f, sy, sx, -sy);
  }
  renderer.Set_CurrentSurface(m_ManagedSurface);
  // The viewport maps into the image's own pixels, not the canvas's: mapped
  // into the canvas and flipped by its height, the picture would land off
  // the image.
  renderer.m_CurrentRenderViewport = Root::Rect(0.f, 0.f, static_cast<float>(w), static_cast<float>(h));
  renderer.m_CurrentCanvasSize = size;
  renderer.Set_Viewport(Root::Rect(0.f, 0.f, size.m_X, size.m_Y));
  context.Func_Clear(Root::Color(0, 0, 0, 0));
  return true;
}

void View::Func_Draw(const TAV::StrongPtr<OpenGL::RenderContext>& context) {
  const TAV::StrongPtr<Renderer> active = Renderer::Active();
  if (!active || !context) return;
  // Held while it draws: an event handler may let the view go.
  const TAV::StrongPtr<View> self = GetThis();
  Renderer& renderer = *active;
  const bool depthWasOn = renderer.m_CurrentDepth;
  if (depthWasOn) OpenGL::Func_Disable(OpenGL::Enum_Cap::E_DEPTH_TEST);

  // The rectangle Position to Position + Scale through the drawer's matrices.
  renderer.Set_MatrixWorld(Get_MatrixNest());
  const Root::MatrixProjectionInfo drawer = renderer.Get_ProjectionInfo();
  const Root::Vector3 position = Get_RawPosition();
  const Root::Vector3& scale = Get_Scale();
  const Root::Vector3 from = Root::Matrix4x4::Func_VectorProject(drawer, position);
  const Root::Vector3 to = Root::Matrix4x4::Func_VectorProject(
      drawer, Root::Vector3(position.m_X + scale.m_X, position.m_Y + scale.m_Y, position.m_Z + scale.m_Z));
  const Root::Vector2 corner(from.m_X, from.m_Y);
  const Root::Vector2 size(to.m_X - from.m_X, to.m_Y - from.m_Y);
  const SavedState saved(renderer);

  const bool intoImage = m_RenderImage && size.m_X != 0.f && size.m_Y != 0.f;
  if (!intoImage || !BindRenderImage(renderer, *context, size)) renderer.Set_Viewport(Root::Rect(corner, size));
  renderer.m_ViewportMinZ = kPlainMinZ;
  renderer.m_ViewportMaxZ = kPlainMaxZ;
  renderer.Set_MatrixWorld(Root::Matrix4x4());
  const bool frozen = IsFrozen();
  if (!frozen) RaiseDrawEvent(evt_DrawBefore, g_event_Game_View_DrawBefore, context);

  std::vector<Slot> slots;
  for (const TAV::WeakPtr<Scene>& entry : m_LayeredScenesBelow) slots.push_back({entry.lock(), false});
  slots.push_back({{}, true});
  for (const TAV::WeakPtr<Scene>& entry : m_LayeredScenesAbove) slots.push_back({entry.lock(), false});

  const Phase phase = renderer.m_CurrentPhase;
  const CameraViewValues values{m_FocusedFree, m_FocusedPosition, m_CameraSourceOffset};
  for (const Slot& slot : slots) {
    TAV::StrongPtr<Scene> scene;
    TAV::StrongPtr<Camera> source;
    if (!slot.focused) {
      // A layered scene whose default camera a script cleared draws nothing.
      if (!slot.scene || frozen || !slot.scene->m_DefaultCamera) continue;
      scene = slot.scene;
      source = scene->m_DefaultCamera;
      EnsureManagedCamera().Overwrite(source);
    } else if (const TAV::StrongPtr<Camera> camera = m_FocusedCamera.lock()) {
      source = camera;
      EnsureManagedCamera().Overwrite(source);
      scene = camera->Get_Scene();
    } else {
      const TAV::StrongPtr<Object> actor = m_FocusedActor.lock();
      const TAV::StrongPtr<Scene> focused = m_FocusedScene.lock();
      if (actor || focused) {
        Camera& managed = EnsureManagedCamera();
        // An actor in no scene, or a scene without a default camera, gives
        // a slot without a scene through the managed camera as it is.
        scene = actor ? actor->Get_Scene() : focused;
        if (scene && frozen && scene->m_EditorCamera) {
          source = scene->m_EditorCamera;
          managed.Overwrite(source);
          managed.m_BackgroundColor = Root::ColorHDR(0.f, 0.f, 0.f, 0.f);
        } else if (scene && scene->m_DefaultCamera) {
          source = scene->m_DefaultCamera;
          managed.Overwrite(source);
          if (actor) managed.Set_Position(actor->Get_PositionWorld());
        } else {
          scene = {};
        }
      }
    }

    const TAV::StrongPtr<Camera> camera = m_ManagedCamera;
    renderer.m_ViewportMinZ = camera ? camera->m_RangeNear : kPlainMinZ;
    renderer.m_ViewportMaxZ = camera ? camera->m_RangeFar : kPlainMaxZ;
    if (!camera) {
      // Nothing to look through: a frozen view shows a rectangle that can
      // be picked, a running one lets its scripts draw on it.
      if (frozen) {
        if (phase == Phase::E_HitTest) renderer.Func_CreateHitTestResult(self, 0);
        ClearColorInScissor(phase == Phase::E_HitTest ? renderer.Get_CurrentHitTestColor()
                                                      : Root::Color(255, 255, 255, 255));
      } else {
        const Root::Rect& viewport = renderer.Get_Viewport();
        renderer.Set_MatrixProjection(Root::Matrix4x4::Func_CreateOrtho(viewport.m_Width, viewport.m_Height,
                                                                        renderer.m_ViewportMinZ,
                                                                        renderer.m_ViewportMaxZ));
        RaiseDrawEvent(evt_DrawBelow, g_event_Game_View_DrawBelow, context);
        RaiseDrawEvent(evt_DrawAbove, g_event_Game_View_DrawAbove, context);
      }
      continue;
    }

    ApplyCamera(*camera, renderer, context, values, source.Ptr());
    renderer.m_CurrentCamera = camera;
    m_ProjectionInfo = renderer.Get_ProjectionInfo();
    const bool depth = scene && scene->m_RenderDepth;
    if (depth) OpenGL::Func_Enable(OpenGL::Enum_Cap::E_DEPTH_TEST);
    if (slot.focused) RaiseDrawEvent(evt_DrawBelow, g_event_Game_View_DrawBelow, context);
    if (scene) scene->Func_Draw(context);
    if (slot.focused && evt_DrawAbove && evt_DrawAbove->Func_Valid()) {
      renderer.Set_MatrixWorld(Root::Matrix4x4());
      RaiseDrawEvent(evt_DrawAbove, g_event_Game_View_DrawAbove, context);
    }
    if (depth) OpenGL::Func_Disable(OpenGL::Enum_Cap::E_DEPTH_TEST);
    if (phase != Phase::E_Draw || !scene) continue;
    renderer.Set_MatrixWorld(saved.world);
    const Root::SystemLogOptions& options = Root::gSystemLogOptions;
    if (options.m_LogPhysicsVerbose && scene->m_Physics) scene->m_Physics->Func_DrawDebug(context);
    if (options.m_DebugBoundingBoxes) {
      // A copy: the records point at the scene's objects only while it draws.
      const TAV::Array<RenderRecord> records = scene->mRenderRecords;
      for (const RenderRecord& record : records) {
        if (!record.mObject) continue;
        const Root::Box box = record.mObject->Get_BoundingBoxWorld();
        context->Func_Draw3DBox(box.Get_Center(), box.Get_Size(), Root::Vector4(0.f, 0.f, 0.f, 1.f),
                                Root::Color(255, 255, 0, 255), Root::Color(0, 0, 0, 0));
      }
    }
  }

  renderer.Set_MatrixWorld(saved.world);
  renderer.Set_MatrixView(saved.view);
  renderer.Set_MatrixProjection(saved.projection);
  renderer.m_ViewportMinZ = saved.minZ;
  renderer.m_ViewportMaxZ = saved.maxZ;
  if (!frozen) RaiseDrawEvent(evt_DrawAfter, g_event_Game_View_DrawAfter, context);
  renderer.m_CurrentRenderViewport = saved.renderViewport;
  renderer.m_CurrentCanvasSize = saved.canvasSize;
  renderer.Set_Viewport(saved.viewport);
  renderer.Set_CurrentSurface(saved.surface);
  if (depthWasOn) OpenGL::Func_Enable(OpenGL::Enum_Cap::E_DEPTH_TEST);
}

}  // namespace Game
