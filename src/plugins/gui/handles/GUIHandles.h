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
  X(function, GUI_Renderer_Tick, "GUI.Renderer.Tick")              \
  GUI_CONTROL_EVENT_HANDLES(X)                                    \
  X(event, GUI_Textbox_Changed, "GUI.Textbox.Changed")            \
  X(event, GUI_Listbox_Selected, "GUI.Listbox.Selected")          \
  X(event, GUI_Listbox_Changed, "GUI.Listbox.Changed")            \
  X(event, GUI_GraphicListbox_Selected, "GUI.GraphicListbox.Selected")         \
  X(event, GUI_GraphicListbox_DrawItem, "GUI.GraphicListbox.DrawItem")         \
  X(event, GUI_DatalessListbox_Selected, "GUI.DatalessListbox.Selected")       \
  X(event, GUI_DatalessListbox_DrawItem, "GUI.DatalessListbox.DrawItem")       \
  X(event, GUI_DatalessListbox_MeasureItem, "GUI.DatalessListbox.MeasureItem") \
  X(event, GUI_Toggle_Changed, "GUI.Toggle.Changed")              \
  X(event, GUI_Scrollbar_Changed, "GUI.Scrollbar.Changed")        \
  X(event, GUI_Slider_Changed, "GUI.Slider.Changed")              \
  X(event, GUI_ToolbarTool_Clicked, "GUI.ToolbarTool.Clicked")    \
  X(event, GUI_Toolbar_Selected, "GUI.Toolbar.Selected")          \
  X(event, GUI_Menu_Clicked, "GUI.Menu.Clicked")                  \
  X(event, GUI_Menubar_MenuClicked, "GUI.Menubar.MenuClicked")    \
  X(event, GUI_Notebook_Changed, "GUI.Notebook.Changed")            \
  X(event, GUI_Notebook_Removed, "GUI.Notebook.Removed")            \
  X(event, GUI_Canvas_Draw, "GUI.Canvas.Draw")                      \
  X(event, GUI_Canvas_EditorDraw, "GUI.Canvas.EditorDraw")          \
  X(event, GUI_Panel_EditorDraw, "GUI.Panel.EditorDraw")            \
  GUI_WINDOW_EVENT_HANDLES(X)

// The control's events, in the order of their nodes: the fifteen a script
// gives and a control stores, then the seven the editor gives.
#define GUI_CONTROL_EVENT_HANDLES(X)                                      \
  X(event, GUI_Control_Clicked, "GUI.Control.Clicked")                    \
  X(event, GUI_Control_Resized, "GUI.Control.Resized")                    \
  X(event, GUI_Control_DoubleClicked, "GUI.Control.DoubleClicked")        \
  X(event, GUI_Control_GotFocus, "GUI.Control.GotFocus")                  \
  X(event, GUI_Control_LostFocus, "GUI.Control.LostFocus")                \
  X(event, GUI_Control_MousePressed, "GUI.Control.MousePressed")          \
  X(event, GUI_Control_MouseEntered, "GUI.Control.MouseEntered")          \
  X(event, GUI_Control_MouseMoved, "GUI.Control.MouseMoved")              \
  X(event, GUI_Control_MouseLeft, "GUI.Control.MouseLeft")                \
  X(event, GUI_Control_MouseReleased, "GUI.Control.MouseReleased")        \
  X(event, GUI_Control_MouseScrolled, "GUI.Control.MouseScrolled")        \
  X(event, GUI_Control_Gestured, "GUI.Control.Gestured")                  \
  X(event, GUI_Control_KeyPressed, "GUI.Control.KeyPressed")              \
  X(event, GUI_Control_CharacterTyped, "GUI.Control.CharacterTyped")      \
  X(event, GUI_Control_KeyReleased, "GUI.Control.KeyReleased")            \
  X(event, GUI_Control_EditorMousePressed, "GUI.Control.EditorMousePressed")     \
  X(event, GUI_Control_EditorMouseMoved, "GUI.Control.EditorMouseMoved")         \
  X(event, GUI_Control_EditorMouseReleased, "GUI.Control.EditorMouseReleased")   \
  X(event, GUI_Control_EditorKeyPressed, "GUI.Control.EditorKeyPressed")         \
  X(event, GUI_Control_EditorKeyReleased, "GUI.Control.EditorKeyReleased")       \
  X(event, GUI_Control_EditorCharacterTyped, "GUI.Control.EditorCharacterTyped") \
  X(event, GUI_Control_EditorDoubleClicked, "GUI.Control.EditorDoubleClicked")

// The window's own events, in the order of their nodes.
#define GUI_WINDOW_EVENT_HANDLES(X)                              \
  X(event, GUI_Window_Created, "GUI.Window.Created")             \
  X(event, GUI_Window_Opened, "GUI.Window.Opened")               \
  X(event, GUI_Window_Closed, "GUI.Window.Closed")               \
  X(event, GUI_Window_Destroyed, "GUI.Window.Destroyed")
// clang-format on

TAV_DECLARE_NAMED_HANDLES(GUI_NAMED_HANDLES)

}  // namespace GUI
