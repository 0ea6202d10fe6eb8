#pragma once
// The GUI plug-in's enumerations: each one name list, in value order (a
// flags set's i-th name is bit 1 << i). The three of the namespace are
// declared here; each class-level one is expanded in its class's body by
// TAV_MEMBER_ENUM / TAV_MEMBER_FLAGS with the list below, so that
// "GUI.Control.ControlAlignment" is GUI::Control::Enum_ControlAlignment with
// its table GUI::Control::EnumNames_ControlAlignment.
#include "base/Enum.h"

// clang-format off
// Namespace GUI.
#define GUI_CANVAS_CLEARING_NAMES(X, T) X(T, ColorDepth) X(T, Color) X(T, Depth) X(T, None)
#define GUI_COLOR_DIALOG_FLAGS_NAMES(X, T) X(T, Alpha)
#define GUI_FILE_DIALOG_FLAGS_NAMES(X, T) X(T, MultipleFiles)
// GUI.Canvas.CanvasRenderer
#define GUI_CANVAS_RENDERER_NAMES(X, T) X(T, System) X(T, GDIPlus) X(T, Direct2D) X(T, OpenGL)
// GUI.Container.Style
#define GUI_CONTAINER_STYLE_NAMES(X, T) X(T, Fixed) X(T, Vertical) X(T, Horizontal) X(T, Grid) X(T, FlexGrid)
// GUI.Control.ControlAlignment (flags)
#define GUI_CONTROL_ALIGNMENT_NAMES(X, T) \
  X(T, ExpandH) X(T, ExpandV) X(T, CenterH) X(T, CenterV) X(T, Left) X(T, Right) X(T, Top) X(T, Bottom)
// GUI.Control.ControlTheme
#define GUI_CONTROL_THEME_NAMES(X, T) X(T, Default) X(T, System) X(T, Custom)
// GUI.ControlEditorData.ControlEditorStyle
#define GUI_CONTROL_EDITOR_STYLE_NAMES(X, T) X(T, User) X(T, Grip) X(T, Shadow)
// GUI.Listbox.ListboxStyle
#define GUI_LISTBOX_STYLE_NAMES(X, T) \
  X(T, Simple) X(T, MultiSelect) X(T, Checkbox) X(T, Dropdown) X(T, DropdownEdit)
// GUI.Toggle.ToggleStyle
#define GUI_TOGGLE_STYLE_NAMES(X, T) X(T, Checkbox) X(T, Button)
// GUI.ToolbarTool.ToolbarToolStyle
#define GUI_TOOLBAR_TOOL_STYLE_NAMES(X, T) X(T, Button) X(T, Checkbox) X(T, RadioGroup) X(T, Separator)
// GUI.Window.DisplayState
#define GUI_DISPLAY_STATE_NAMES(X, T) X(T, Normal) X(T, Minimized) X(T, Maximized)
// GUI.Slider.SliderOrientation
#define GUI_SLIDER_ORIENTATION_NAMES(X, T) X(T, Horizontal) X(T, Vertical)
// GUI.Menu.MenuStyle
#define GUI_MENU_STYLE_NAMES(X, T) X(T, Button) X(T, Checkbox) X(T, RadioGroup) X(T, Separator)
// GUI.Scrollbar.ScrollbarOrientation
#define GUI_SCROLLBAR_ORIENTATION_NAMES(X, T) X(T, Horizontal) X(T, Vertical)
// clang-format on

namespace GUI {

TAV_USE_FLAG_OPERATORS;

TAV_ENUM(CanvasClearing, GUI_CANVAS_CLEARING_NAMES);
TAV_FLAGS(ColorDialogFlags, GUI_COLOR_DIALOG_FLAGS_NAMES);
TAV_FLAGS(FileDialogFlags, GUI_FILE_DIALOG_FLAGS_NAMES);

}  // namespace GUI
