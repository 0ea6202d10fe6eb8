#pragma once
// GUI.DatalessListbox: a list that holds no items, only how many there are
// (ItemCount) and which one is selected. Scripts measure and draw every row
// the widget shows (MeasureItem, DrawItem) through the control's render
// context, which is bound to the paint cycle's painter only while one row
// is drawn; the control paints the hover and selection highlight itself,
// beneath the script's drawing or over it (BlendSelection). Always drawn by
// the toolkit (custom), whatever Theme says.
#include "plugins/gui/control/Control.h"
#include "plugins/gui/controls/ListColors.h"

class gui_dataless_listbox;

namespace GUI {

// ItemCount is stored through its accessors (the widget's count read back);
// the rest are plain members. ItemHeight 0 is measured once, when the widget
// is made, and kept. TextColor2 and TextColor3 are only stored. The
// selection has no member: SelectedIndex is a view of the widget.
// clang-format off
#define GUI_DATALESS_LISTBOX_MEMBERS(X, C)                                                  \
  X(C, FIELD, ItemCount, int32_t, 0, via, accessors)                                        \
  X(C, FIELD, BlendSelection, bool, false, kept, field)                                     \
  GUI_LIST_HIGHLIGHT_COLOR_ROWS(X, C)                                                        \
  GUI_LIST_SCROLL_COLOR_ROWS(X, C)                                                           \
  X(C, FIELD, ItemHeight, int32_t, 0, kept, field)                                          \
  X(C, PROPERTY, SelectedIndex, accessors)                                                  \
  X(C, EVENT, Selected, g_event_GUI_DatalessListbox_Selected)                               \
  X(C, EVENT, DrawItem, g_event_GUI_DatalessListbox_DrawItem)                               \
  X(C, EVENT, MeasureItem, g_event_GUI_DatalessListbox_MeasureItem)                         \
  GUI_CONTROL_CLASS_ROWS(X, C, DatalessListbox)
// clang-format on

// The one listener every dataless list's widget carries beside the
// control's: each row the widget measures or draws raises MeasureItem or
// DrawItem, each selection change Selected. Stateless.
class DatalessListboxListener : public gui_event_handler {
 public:
  void on_owner_draw(gui_owner_draw_event& event, std::intptr_t key) override;
  void on_select(gui_event& event, std::intptr_t key) override;
};
extern DatalessListboxListener gDatalessListboxListener;

class DatalessListbox : public TAV::ApiObject<DatalessListbox, Control> {
 public:
  TAV_DECLARE_MEMBERS(GUI_DATALESS_LISTBOX_MEMBERS)
  TAV_OBJECT_SCHEME(DatalessListbox, Control, GUI_DATALESS_LISTBOX_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // Custom, whatever Theme says: the toolkit has only its own drawing.
  Enum_ControlTheme Get_ConcreteTheme() const override { return Enum_ControlTheme::E_Custom; }
  // Measures ItemHeight when it is 0, makes the widget with the row height
  // and the four highlight colours in pixels and the scroll bar's style
  // colours, a fresh render context and the count, then configures it as
  // every control's widget.
  void Func_Create() override;

  // The widget's count while it has one.
  int32_t Get_ItemCount();
  void Set_ItemCount(const int32_t& count);
  // The first selected row, -1 for none or without a widget.
  int32_t Get_SelectedIndex();
  // With a widget: the selection cleared, then the row selected and scrolled
  // into view (each change raises Selected). Without one nothing happens.
  void Set_SelectedIndex(const int32_t& index);

  // The row's highlight through the render context while it is bound (the
  // listener's draw pass): beneath the script's drawing, every row on the
  // background colour with the selection, then the hover, blended in; or
  // over it, the selection's rectangle, then the hover's.
  void PaintHighlight(const Root::Rect& area, std::int32_t index, bool over);

 private:
  gui_dataless_listbox* List() const;
};

}  // namespace GUI
