#pragma once
// Game.View: an object that shows a scene. It focuses one scene, directly
// (FocusedScene), through a camera (FocusedCamera, whose scene wins) or
// through an object the camera follows (FocusedActor), and layers further
// scenes below and above it. Its Position to Position + Scale is its
// rectangle in the coordinates of whoever draws it (its game canvas, or a
// scene that holds it as an object); with a RenderImage it draws into that
// image instead. It keeps the scenes' FocusedViews in step with what it
// layers, and raises their Opened and Closed.
#include "base/Array.h"
#include "base/Pointers.h"
#include "model/image/Image.h"
#include "plugins/game/camera/Camera.h"
#include "plugins/game/handles/GameHandles.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/scene/Scene.h"
#include "plugins/root/value/Matrix.h"

namespace GUI {
class RenderContext;
}
namespace OpenGL {
class Surface;
}

namespace Game {

class GameCanvas;

// The rows in stored order: the three focus references are stored by the
// class's own Serialize (through their setters), RenderImage as a resource
// reference between the head and the tail.
// clang-format off
#define GAME_VIEW_HEAD_ROWS(X, C)                                                           \
  X(C, FIELD, FocusedScene, TAV::WeakPtr<Scene>, , own, accessors)                          \
  X(C, FIELD, FocusedCamera, TAV::WeakPtr<Camera>, , own, accessors)                        \
  X(C, FIELD, FocusedActor, TAV::WeakPtr<Object>, , own, accessors)                         \
  X(C, FIELD, FocusedFree, bool, false, kept, field)                                        \
  X(C, FIELD, FocusedPosition, Root::Vector3, , kept, field)                                \
  X(C, FIELD, LayeredScenesBelow, TAV::Array<TAV::WeakPtr<Scene>>, , state, accessors)      \
  X(C, ARRAY, LayeredScenesBelow, TAV::WeakPtr<Scene>, simplearray, TAV::kUnlinked)         \
  X(C, FIELD, LayeredScenesAbove, TAV::Array<TAV::WeakPtr<Scene>>, , state, accessors)      \
  X(C, ARRAY, LayeredScenesAbove, TAV::WeakPtr<Scene>, simplearray, TAV::kUnlinked)         \
  X(C, FIELD, ManagedCamera, TAV::StrongPtr<Camera>, , state, field)                        \
  X(C, FIELD, FocusedCanvas, TAV::WeakPtr<GameCanvas>, , state, field)                      \
  X(C, FIELD, ProjectionInfo, Root::MatrixProjectionInfo, , state, field)                   \
  X(C, FIELD, RenderImage, TAV::StrongPtr<Root::Image>, , own, field)
#define GAME_VIEW_TAIL_ROWS(X, C)                                                           \
  X(C, FIELD, ManagedSurface, TAV::StrongPtr<OpenGL::Surface>, , state, field)              \
  X(C, FIELD, CameraSourceOffset, Root::Vector3, , kept, field)                             \
  X(C, EVENT, DrawBefore, g_event_Game_View_DrawBefore)                                     \
  X(C, EVENT, DrawBelow, g_event_Game_View_DrawBelow)                                       \
  X(C, EVENT, DrawAbove, g_event_Game_View_DrawAbove)                                       \
  X(C, EVENT, DrawAfter, g_event_Game_View_DrawAfter)
#define GAME_VIEW_MEMBERS(X, C)                                                             \
  GAME_VIEW_HEAD_ROWS(X, C)                                                                 \
  GAME_VIEW_TAIL_ROWS(X, C)                                                                 \
  X(C, BIND, _New, TAV::Constructor<&View::Func__New>)                                      \
  X(C, BIND, _Clone, TAV::Clone<View>)
// clang-format on

class View : public TAV::ApiObject<View, Object> {
 public:
  // Physics off: a view is never a body.
  View() { TurnPhysicsOff(*this); }
  TAV_DECLARE_MEMBERS(GAME_VIEW_MEMBERS)
  TAV_OBJECT_SCHEME(View, Object, GAME_VIEW_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  const TAV::WeakPtr<Scene>& Get_FocusedScene() const { return m_FocusedScene; }
  // The same scene (an expired one counts as none) changes nothing. Else
  // the view's live canvas focuses it (EnsureView, which stores it and keeps
  // the scene's views), or without one it is stored; then a live focused
  // actor or camera of another scene is let go.
  void Set_FocusedScene(const TAV::WeakPtr<Scene>& scene);
  const TAV::WeakPtr<Camera>& Get_FocusedCamera() const { return m_FocusedCamera; }
  // Stored; a live camera's scene becomes the focused scene.
  void Set_FocusedCamera(const TAV::WeakPtr<Camera>& camera);
  const TAV::WeakPtr<Object>& Get_FocusedActor() const { return m_FocusedActor; }
  // Stored; a live object's scene becomes the focused scene.
  void Set_FocusedActor(const TAV::WeakPtr<Object>& actor);
  const TAV::Array<TAV::WeakPtr<Scene>>& Get_LayeredScenesBelow() const { return m_LayeredScenesBelow; }
  const TAV::Array<TAV::WeakPtr<Scene>>& Get_LayeredScenesAbove() const { return m_LayeredScenesAbove; }
  // Stored, then the scenes of the old and the new contents have their
  // FocusedViews updated (UpdateFocusedViews).
  void Set_LayeredScenesBelow(const TAV::Array<TAV::WeakPtr<Scene>>& scenes);
  void Set_LayeredScenesAbove(const TAV::Array<TAV::WeakPtr<Scene>>& scenes);

  // Every live scene of `old` and of both layered arrays, once: a scene the
  // view still shows (layered or focused) gets the view in its FocusedViews
  // (Opened when it is the first), any other loses it (Closed when it was
  // the last). Expired scenes are skipped.
  void UpdateFocusedViews(const TAV::Array<TAV::WeakPtr<Scene>>& old);

  // The view's render record in the scene being prepared, at the depth its
  // world position projects to through the renderer's current matrices (a
  // view in a scene draws as one of its objects), then its children.
  void Func_DrawProcess(const TAV::StrongPtr<Scene>& scene) override;

  // Draws the layered scenes below, the focused scene and the layered scenes
  // above into the view's rectangle (or its RenderImage), each through the
  // view's managed camera copied from the slot's camera, with the four draw
  // events around them; the renderer's state is restored at the end, the
  // world matrix left at the view's nesting matrix.
  void Func_Draw(const TAV::StrongPtr<OpenGL::RenderContext>& context) override;

 private:
  // The camera every slot copies its source into, made on first need.
  Camera& EnsureManagedCamera();
  // Binds the render image's frame buffer for one draw at the projected
  // size (texture and frame buffer made or kept as they fit), the viewport
  // at (0, 0) of that size, cleared to transparent black. False, with
  // nothing bound, when no texture could be made.
  bool BindRenderImage(OpenGL::Renderer& renderer, GUI::RenderContext& context, const Root::Vector2& size);
  void RaiseDrawEvent(const TAV::StrongPtr<Root::Script>& script, const TAV::StrongPtr<Root::APINode>& node,
                      const TAV::StrongPtr<OpenGL::RenderContext>& context);
};

// Whether the list names the scene; whether the scene's FocusedViews names
// the view; the scene's Opened or Closed raised when its script is valid.
// The views and the game canvases keep the lists with them.
bool SceneListHolds(const TAV::Array<TAV::WeakPtr<Scene>>& scenes, const Scene* scene);
bool SceneListsView(const Scene& scene, const View* view);
void RaiseSceneEvent(Scene& scene, const TAV::StrongPtr<Root::Script>& script,
                     const TAV::StrongPtr<Root::APINode>& node);

// What a view uses of its game canvas (a layer above this folder; defined in
// state/GameCanvas.cpp): the canvas focuses the scene in the view; false,
// doing nothing, when the canvas does not list the view.
bool FocusOnCanvas(GameCanvas& canvas, const TAV::StrongPtr<Scene>& scene, const TAV::StrongPtr<View>& view);

}  // namespace Game
