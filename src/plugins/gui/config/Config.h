#pragma once
// The GUI plug-in's configuration in the project (GUI.Config: the starting
// window and the global stylesheet), and the least window resource
// (GUI.WindowResource) and window (GUI.Window) that the plug-in's lifecycle
// reads: a window records the script host it was made under and whether it
// is visible.
#include "base/Abstract.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/resource/ObjectResource.h"
#include "model/stylesheet/Stylesheet.h"
#include "plugins/root/config/Config.h"

namespace TAV {
class Engine;
}

namespace GUI {

// A window resource: an object resource whose object is a window. Its
// members are those of Root.Module under its own class node; its URIs are
// resolved as the object resources' are.
#define GUI_WINDOW_RESOURCE_MEMBERS(X, C) X(C, BIND, _New, TAV::Constructor<&WindowResource::Func__New>)

// No stored field of its own: the object resource's form.
class WindowResource : public TAV::ApiObject<WindowResource, Root::ObjectResource> {};

// Both members are weak references to project resources (the configuration
// never keeps a resource alive), stored as resource references typed with
// their class nodes before the base's part (the class's own body).
#define GUI_CONFIG_MEMBERS(X, C)                                                  \
  X(C, FIELD, StartingWindow, TAV::WeakPtr<WindowResource>, , own, field)         \
  X(C, FIELD, GlobalStylesheet, TAV::WeakPtr<Root::Stylesheet>, , own, field)     \
  X(C, BIND, _New, TAV::Constructor<&Config::Func__New>)                          \
  X(C, BIND, _Clone, TAV::Clone<Config>)

class Config : public TAV::ApiObject<Config, Root::Config> {
 public:
  TAV_DECLARE_MEMBERS(GUI_CONFIG_MEMBERS)
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  TAV_DERIVED_EQUALITY(Config, Root::Config, GUI_CONFIG_MEMBERS)
};

#define GUI_WINDOW_MEMBERS(X, C)                           \
  X(C, BIND, _New, TAV::Constructor<&Window::Func__New>)   \
  X(C, BIND, _Clone, TAV::Clone<Window>)

class Window : public TAV::ApiObject<Window> {
 public:
  // Records the current script host (TAV::gEngine).
  Window();
  TAV_OBJECT_FIELD_RULE(Window, TAV::Abstract, GUI_WINDOW_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  bool Get_Visible() const { return mVisible; }
  void Set_Visible(bool visible) { mVisible = visible; }
  TAV::Engine* GetEngine() const { return mEngine; }
  void SetEngine(TAV::Engine* engine) { mEngine = engine; }

 private:
  TAV::Engine* mEngine = nullptr;
  bool mVisible = false;
};

}  // namespace GUI
