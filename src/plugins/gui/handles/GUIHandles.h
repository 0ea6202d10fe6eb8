#pragma once
// The GUI plug-in's named handles: the held nodes its native code reads, the
// functions whose callback makers build callbacks on them. Empty until the
// registration table fills them (GUI::Register; GUI::Registrar().FillHandles()
// for registries built by hand).
#include "model/registration/NamedHandles.h"

namespace GUI {

// clang-format off
#define GUI_NAMED_HANDLES(X)                                      \
  X(function, GUI_PluginValidate, "GUI.PluginValidate")           \
  X(function, GUI_PluginStart, "GUI.PluginStart")                 \
  X(function, GUI_LogCallback, "GUI.LogCallback")                 \
  X(function, GUI_Tick, "GUI.Tick")                               \
  X(function, GUI_Renderer_Tick, "GUI.Renderer.Tick")
// clang-format on

TAV_DECLARE_NAMED_HANDLES(GUI_NAMED_HANDLES)

}  // namespace GUI
