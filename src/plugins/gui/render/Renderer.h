#pragma once
// GUI.Renderer: the base of a renderer, an object that does its work once
// per frame. From its PostInit until it is destroyed it is registered with
// the per-frame step on "GUI.Renderer.Tick", which calls its Func_Tick (a
// derived renderer's override; nothing here). GUI.ActiveRenderer holds the
// application's renderer, which the OpenGL plug-in sets; the GUI plug-in
// never draws through it.
#include "base/Abstract.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"

namespace Root {
class Callback;
}

namespace GUI {

// No stored member; Tick is called through its native invoker (the
// registered tick), and a script that asks for it gets its callback maker.
#define GUI_RENDERER_MEMBERS(X, C)                                     \
  X(C, BIND, Tick, TAV::Invoked<&Renderer::Func_Tick>)                 \
  X(C, BIND, _Callback_Tick, TAV::CallbackMaker<&Renderer::Func_Tick>) \
  X(C, BIND, _New, TAV::Constructor<&Renderer::Func__New>)             \
  X(C, BIND, _Clone, TAV::Clone<Renderer>)

class Renderer : public TAV::ApiObject<Renderer> {
 public:
  Renderer() = default;
  Renderer(const Renderer&) = default;
  Renderer& operator=(const Renderer&) = default;
  // Unregisters the tick while a registry exists.
  ~Renderer() override;

  TAV_DECLARE_MEMBERS(GUI_RENDERER_MEMBERS)
  TAV_OBJECT_SCHEME(Renderer, TAV::Abstract, GUI_RENDERER_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // Registers the renderer's tick once the node "GUI.Renderer.Tick" is known
  // (its cached handle is filled); a clone registers its own.
  void PostInit();
  // The per-frame work of a renderer.
  virtual void Func_Tick();
  // A callback of "GUI.Renderer.Tick" with the renderer as This.
  static Root::Callback Func__Callback_Tick(const TAV::StrongPtr<Renderer>& This);
};

// GUI.ActiveRenderer: the application's renderer, empty until a plug-in
// sets it.
extern TAV::StrongPtr<Renderer> g_ActiveRenderer;

}  // namespace GUI
