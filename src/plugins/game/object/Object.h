#pragma once
// Game.Object: a thing in a game scene. For now the part of it that the game
// state, its canvases and cursors use: whether a cursor may select it, its
// scale, its drawing into a render context and its five mouse events (whose
// arguments the cursor update hands over). The scene objects' own members
// (placement, children, their drawing) extend this class.
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/resource/Instance.h"
#include "model/value/Vector.h"
#include "plugins/game/handles/GameHandles.h"

namespace OpenGL {
class RenderContext;
}

namespace Game {

// clang-format off
#define GAME_OBJECT_MEMBERS(X, C)                                           \
  X(C, FIELD, Selectable, bool, false, kept, field)                         \
  X(C, FIELD, Scale, Root::Vector3, (1.f, 1.f, 1.f), kept, accessors)       \
  X(C, EVENT, MouseEntered, g_event_Game_Object_MouseEntered)               \
  X(C, EVENT, MouseLeft, g_event_Game_Object_MouseLeft)                     \
  X(C, EVENT, MouseMoved, g_event_Game_Object_MouseMoved)                   \
  X(C, EVENT, MousePressed, g_event_Game_Object_MousePressed)               \
  X(C, EVENT, MouseReleased, g_event_Game_Object_MouseReleased)             \
  X(C, BIND, Draw, TAV::Function<&Object::Func_Draw>)                       \
  X(C, BIND, _New, TAV::Constructor<&Object::Func__New>)                    \
  X(C, BIND, _Clone, TAV::Clone<Object>)
// clang-format on

class Object : public TAV::ApiObject<Object, Root::Instance> {
 public:
  TAV_DECLARE_MEMBERS(GAME_OBJECT_MEMBERS)
  TAV_OBJECT_SCHEME(Object, Root::Instance, GAME_OBJECT_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  const Root::Vector3& Get_Scale() const { return m_Scale; }
  virtual void Set_Scale(const Root::Vector3& scale) { m_Scale = scale; }
  // Draws the object; a plain object draws nothing.
  virtual void Func_Draw(const TAV::StrongPtr<OpenGL::RenderContext>& context) {}
};

}  // namespace Game
