#pragma once
// GUI.Config: the GUI plug-in's configuration in the project, found through
// the project's plug-in configurations. It names the window resource that
// starts the application and the stylesheet that styles every control.
#include "bind/ObjectFieldRule.h"
#include "model/stylesheet/Stylesheet.h"
#include "plugins/gui/window/WindowResource.h"
#include "plugins/root/config/Config.h"

namespace GUI {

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

}  // namespace GUI
