// The cursor update: what is under a game cursor, and the scene objects'
// mouse events fired through the GUI's event call (without a frozen test,
// as the keybinds' events).
#include <span>

#include "base/Variant.h"
#include "model/script/Script.h"
#include "model/value/Vector.h"
#include "plugins/game/handles/GameHandles.h"
#include "plugins/game/keybinds/Keybind.h"
#include "plugins/game/object/Object.h"
#include "plugins/game/state/GameCanvas.h"
#include "plugins/game/state/GameState.h"
#include "plugins/gui/control/ControlEvents.h"
#include "plugins/gui/controls/Canvas.h"
#include "plugins/opengl/renderer/Renderer.h"

namespace Game {

namespace {

constexpr const char* kMoveNames[] = {"Device"};
constexpr const char* kPressNames[] = {"Device", "Keybind"};

// The object's event with the cursor's device number, and for a press or a
// release the keybind.
void RaiseMouseEvent(const TAV::StrongPtr<Object>& object, const TAV::StrongPtr<Root::Script>& script,
                     const TAV::StrongPtr<Root::APINode>& node, int32_t device,
                     const TAV::StrongPtr<Keybind>* keybind = nullptr) {
  if (!script) return;
  TAV::Array<Root::Variant> arguments;
  arguments.push_back(Root::Variant(device));
  if (keybind) arguments.push_back(Root::Variant(TAV::StrongPtr<TAV::Abstract>(*keybind)));
  const std::span<const char* const> names = keybind ? std::span<const char* const>(kPressNames) : std::span<const char* const>(kMoveNames);
  GUI::RaiseInstanceEvent(object, script, node, nullptr, names, arguments, false);
}

// The Selectable game object under the point of the canvas, or none: a hit
// on something else (another kind of object drawn into the hit-test
// surface) or on an object a cursor may not select counts as none, and
// hides what lies behind it.
TAV::StrongPtr<Object> HitObject(OpenGL::Renderer& renderer, const TAV::StrongPtr<GUI::Canvas>& control,
                                 const Root::Vector3& position) {
  const OpenGL::HitTestResult hit =
      renderer.Func_HitTest(control, Root::Vector2(position.m_X, position.m_Y), true, 0);
  TAV::StrongPtr<Object> object = TAV::DynamicCast<Object>(hit.m_Object.lock());
  if (object && !object->m_Selectable) return {};
  return object;
}

}  // namespace

void CursorUpdate(const TAV::StrongPtr<GameCursor>& cursor, const TAV::StrongPtr<Keybind>& keybind,
                  int32_t direction) {
  if (!cursor) return;
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Active();
  const TAV::StrongPtr<GameState> state = TAV::DynamicCast<GameState>(AppGameStateValue());
  const TAV::StrongPtr<GameCanvas> canvas = state ? state->m_CurrentCanvas.lock() : TAV::StrongPtr<GameCanvas>();
  const TAV::StrongPtr<GUI::Canvas> control = canvas ? canvas->m_Canvas.lock() : TAV::StrongPtr<GUI::Canvas>();
  if (!renderer || !control) return;
  int32_t device = -1;
  for (int i = 0; i < canvas->m_Cursors.size(); ++i)
    if (canvas->m_Cursors[i].Ptr() == cursor.Ptr()) {
      device = i;
      break;
    }
  const TAV::StrongPtr<Object> hit = HitObject(*renderer, control, cursor->m_Position);

  if (direction != 0) {
    if (!hit) return;
    if (direction == 1)
      RaiseMouseEvent(hit, hit->evt_MousePressed, g_event_Game_Object_MousePressed, device, &keybind);
    else if (direction == -1)
      RaiseMouseEvent(hit, hit->evt_MouseReleased, g_event_Game_Object_MouseReleased, device, &keybind);
    return;
  }

  const TAV::StrongPtr<Object> old = cursor->m_HoveringObject.lock();
  if (old.Ptr() != hit.Ptr()) {
    if (old) RaiseMouseEvent(old, old->evt_MouseLeft, g_event_Game_Object_MouseLeft, device);
    if (hit) RaiseMouseEvent(hit, hit->evt_MouseEntered, g_event_Game_Object_MouseEntered, device);
  }
  if (hit && !(cursor->m_Delta == Root::Vector3()))
    RaiseMouseEvent(hit, hit->evt_MouseMoved, g_event_Game_Object_MouseMoved, device);
  cursor->m_HoveringObject = hit;
}

void GameCursor::Func_Action(const TAV::StrongPtr<Keybind>& keybind, bool pressed) {
  CursorUpdate(GetThis(), keybind, pressed ? 1 : -1);
}

}  // namespace Game
