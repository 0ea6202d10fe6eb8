#pragma once
// Game.GameCanvas and Game.GameCursor: the game side of one GUI canvas, and
// a pointer on it.
//
// A game canvas holds the scenes shown on its canvas, the views that draw
// them, one cursor per system cursor, the canvas's last size and the
// configuration entry it was bound from. EnsureView keeps views and scenes
// paired: a scene added to the canvas gets a view that focuses it (a new
// "_ManagedView" when none does), the scene's FocusedViews follow, and the
// scene's Opened and Closed are raised when its first view arrives and its
// last view leaves. The Scenes array's members call it, so scripts that
// edit the array get the same pairing. Nothing of a game canvas is stored.
//
// The game state's tick sets the first cursor of its current canvas from
// the mouse; only HitTestTimeLast of a cursor is stored. A cursor's Action
// lets a keybind press and release the object under it.
#include "base/Array.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/value/Vector.h"
#include "plugins/game/config/Config.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/scene/View.h"

namespace GUI {
class Canvas;
}

namespace Game {

class Keybind;

// clang-format off
#define GAME_GAME_CURSOR_MEMBERS(X, C)                                          \
  X(C, FIELD, Position, Root::Vector3, , state, field)                          \
  X(C, FIELD, Delta, Root::Vector3, , state, field)                             \
  X(C, FIELD, HoveringObject, TAV::WeakPtr<Object>, , state, field)             \
  X(C, FIELD, Valid, bool, false, state, field)                                 \
  X(C, FIELD, HitTestTimeLast, float, 0.f, kept, field)                         \
  X(C, BIND, Action, TAV::Function<&GameCursor::Func_Action>)                   \
  X(C, BIND, _New, TAV::Constructor<&GameCursor::Func__New>)                    \
  X(C, BIND, _Clone, TAV::Clone<GameCursor>)
// clang-format on

class GameCursor : public TAV::ApiObject<GameCursor> {
 public:
  TAV_DECLARE_MEMBERS(GAME_GAME_CURSOR_MEMBERS)
  TAV_OBJECT_FIELD_RULE(GameCursor, TAV::Abstract, GAME_GAME_CURSOR_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // The keybind acting as the cursor's button, pressed or released: the
  // object under the cursor gets MousePressed or MouseReleased
  // (CursorUpdate with the direction 1 or -1).
  void Func_Action(const TAV::StrongPtr<Keybind>& keybind, bool pressed);
};

// Scenes is the class's own array (its members pair scenes with views).
// clang-format off
#define GAME_GAME_CANVAS_MEMBERS(X, C)                                                             \
  X(C, FIELD, Canvas, TAV::WeakPtr<GUI::Canvas>, , state, field)                                   \
  X(C, FIELD, Scenes, TAV::Array<TAV::WeakPtr<Scene>>, , state, accessors)                         \
  X(C, ARRAY, Scenes, TAV::WeakPtr<Scene>, replaced, TAV::kUnlinked)                               \
  X(C, FIELD, Views, TAV::Array<TAV::StrongPtr<View>>, , state, field)                             \
  X(C, ARRAY, Views, TAV::StrongPtr<View>, member, TAV::kUnlinked)                                 \
  X(C, FIELD, Cursors, TAV::Array<TAV::StrongPtr<GameCursor>>, , state, field)                     \
  X(C, ARRAY, Cursors, TAV::StrongPtr<GameCursor>, member, TAV::kUnlinked)                         \
  X(C, FIELD, LastCanvasSize, Root::Vector2, , state, field)                                       \
  X(C, FIELD, ConfigCanvas, ConfigCanvas, , state, field)                                          \
  X(C, BIND, EnsureView, (TAV::Function<&GameCanvas::Func_EnsureView, nullptr>))                   \
  X(C, BIND, _New, TAV::Constructor<&GameCanvas::Func__New>)                                       \
  X(C, BIND, _Clone, TAV::Clone<GameCanvas>)
// clang-format on

class GameCanvas : public TAV::ApiObject<GameCanvas> {
 public:
  TAV_DECLARE_MEMBERS(GAME_GAME_CANVAS_MEMBERS)
  TAV_OBJECT_FIELD_RULE(GameCanvas, TAV::Abstract, GAME_GAME_CANVAS_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // Pairs the scene with a view (focus true) or lets it go (false). The
  // view given must be one of Views (else an error, nothing changed); without one, the
  // first view that focuses the scene. The view's old scene loses it unless
  // it is layered above or below it (Closed when that was its last view);
  // with focus false a view found by the scene leaves its canvas's Views.
  // With focus true a view is made when none was found, and a view that
  // focuses another scene turns to this one (Opened on its first view).
  // Nothing for an empty scene.
  void Func_EnsureView(const TAV::StrongPtr<Scene>& scene, bool focus, const TAV::StrongPtr<View>& view);

  // The Scenes setter: the old entries let go in order, the new ones paired
  // in order.
  const TAV::Array<TAV::WeakPtr<Scene>>& Get_Scenes() const { return m_Scenes; }
  void Set_Scenes(const TAV::Array<TAV::WeakPtr<Scene>>& scenes);
};

}  // namespace Game
