#pragma once
// GUI.Listbox: a list of texts (Items) with a parallel list of integer
// identifiers (IDs) and a selection, in one of five looks (Style): a plain
// list, a multiple-selection list, a list with check boxes, a drop-down list
// and an editable drop-down, each on its toolkit widget. Without a widget
// the members are the whole state; with one, the widget holds the items it
// was given and the selection the user makes, which the selection getters
// read back. The colours reach the widget as its style colours when it is
// made.
#include "plugins/gui/control/Control.h"

class gui_item_list;

namespace GUI {

// Items are stored through their accessors, IDs in place; the selection is
// compared and never stored (SelectedIDs, SelectedID and SelectedText are
// views of it). Items and SelectedIndices write their own element bodies
// (they reach the widget); SelectedIDs is SelectedIndices seen through IDs.
// clang-format off
#define GUI_LISTBOX_MEMBERS(X, C)                                                                 \
  X(C, FIELD, Style, Enum_ListboxStyle, Enum_ListboxStyle::E_Simple, via, accessors)              \
  X(C, FIELD, Items, TAV::Array<String>, , via, accessors)                                        \
  X(C, ARRAY, Items, String, replaced, TAV::kUnlinked)                                            \
  X(C, FIELD, IDs, TAV::Array<int32_t>, , kept, field)                                            \
  X(C, ARRAY, IDs, int32_t, member, TAV::kUnlinked)                                               \
  X(C, FIELD, ArrowColor, Root::Color, (0, 0, 0, 0), style, field)                                \
  X(C, FIELD, ScrollbarColor, Root::Color, (0, 0, 0, 0), style, field)                            \
  X(C, FIELD, ScrollbarBackgroundColor, Root::Color, (0, 0, 0, 0), style, field)                  \
  X(C, FIELD, BorderLightColor, Root::Color, (0, 0, 0, 0), style, field)                          \
  X(C, FIELD, BorderDarkColor, Root::Color, (0, 0, 0, 0), style, field)                           \
  X(C, FIELD, SelectedBackgroundColor, Root::Color, (0, 0, 0, 0), style, field)                   \
  X(C, FIELD, SelectedTextColor, Root::Color, (0, 0, 0, 0), style, field)                         \
  X(C, FIELD, SelectedIndex, int32_t, -1, state, accessors)                                       \
  X(C, FIELD, SelectedIndices, TAV::Array<int32_t>, , state, accessors)                           \
  X(C, ARRAY, SelectedIndices, int32_t, replaced, TAV::kUnlinked)                                 \
  X(C, PROPERTY, SelectedID, accessors)                                                           \
  X(C, PROPERTY, SelectedIDs, accessors)                                                          \
  X(C, ARRAY, SelectedIDs, int32_t, mapped, SelectedIndices)                                      \
  X(C, PROPERTY, SelectedText, accessors)                                                         \
  X(C, EVENT, Selected, g_event_GUI_Listbox_Selected)                                             \
  X(C, EVENT, Changed, g_event_GUI_Listbox_Changed)                                               \
  GUI_CONTROL_CLASS_ROWS(X, C, Listbox)
// clang-format on

// The one listener every list box's widget carries beside the control's:
// a plain list's selection change raises Changed, then Selected (unless the
// list box has gone); a check list's raises Selected; a drop-down's choice
// or edit raises Changed. Stateless.
class ListboxListener : public gui_event_handler {
 public:
  void on_select(gui_event& event, std::intptr_t key) override;
  void on_check_select(gui_event& event, std::intptr_t key) override;
  void on_change(gui_event& event, std::intptr_t key) override;
};
extern ListboxListener gListboxListener;

class Listbox : public TAV::ApiObject<Listbox, Control> {
 public:
  TAV_MEMBER_ENUM(ListboxStyle, GUI_LISTBOX_STYLE_NAMES);

  TAV_DECLARE_MEMBERS(GUI_LISTBOX_MEMBERS)
  TAV_OBJECT_SCHEME(Listbox, Control, GUI_LISTBOX_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // The theme; with Default, Custom while the background or text colour is
  // visible, else System.
  Enum_ControlTheme Get_ConcreteTheme() const override;
  // Makes the style's widget (a style outside the five makes a plain list,
  // the stored value staying as written) with the items and the 21 style
  // colours, custom-drawn for CurrentTheme Custom; restores the stored
  // selection, then configures it as every control's widget.
  void Func_Create() override;

  const Enum_ListboxStyle& Get_Style() const { return m_Style; }
  // Stored; a live list box makes its widget again in the new style, with
  // the items and the selection the user left.
  void Set_Style(const Enum_ListboxStyle& style);
  const TAV::Array<String>& Get_Items() const { return m_Items; }
  // Stored; a live widget gets the whole list at once. IDs follows the
  // number of items: kept positions keep theirs, new ones get 0.
  void Set_Items(const TAV::Array<String>& items);

  // The widget's selected index (-1 for none) while it has one.
  int32_t Get_SelectedIndex();
  void Set_SelectedIndex(const int32_t& index);
  // The widget's selected indices, in its order, while it has one.
  const TAV::Array<int32_t>& Get_SelectedIndices();
  // Stored; a live widget has its selection cleared, then each one selected.
  void Set_SelectedIndices(const TAV::Array<int32_t>& indices);
  // The ID at the selected index; -1 for none or past the end of IDs.
  int32_t Get_SelectedID();
  // Selects the first position of the ID (none when it is not in IDs).
  void Set_SelectedID(const int32_t& id);
  // The ID of each selected index, -1 past the end of IDs.
  TAV::Array<int32_t> Get_SelectedIDs();
  // Each ID mapped to its first position in IDs (-1 when absent), in one
  // pass over IDs, then selected as SelectedIndices.
  void Set_SelectedIDs(const TAV::Array<int32_t>& ids);
  // The selected item's text; with none, the edit field's text of a live
  // editable drop-down, else empty. A selected index past the items (stored
  // by hand, or after items were inserted or removed) answers empty.
  String Get_SelectedText();
  // Selects the first item of the text; when none has it, a live editable
  // drop-down shows the text in its field.
  void Set_SelectedText(const String& text);

  // The ID's first position in IDs; -1 when absent (SelectedIDs' mapping).
  int32_t Map_SelectedIDs(const int32_t& id) const;

 private:
  gui_item_list* List() const;

 protected:
  // Reads the selection the user made back before the widget goes, so that
  // a list box made again for a new Style, or destroyed (alone or with its
  // window), keeps it.
  void BeforeTearDown() override;
};

}  // namespace GUI
