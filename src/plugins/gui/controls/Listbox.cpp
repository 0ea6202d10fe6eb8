/*
 * Runs a list control over one of several toolkit widgets, chosen by style, that share the
 * gui_item_list interface. Func_Create fills the widget, restores the selection and only then
 * attaches the shared listener, which turns toolkit events into Changed and Selected. While a
 * widget exists, the index getters refresh the stored selection from it; without one, the stored
 * values are used and wait for the next Func_Create. BeforeTearDown saves the selection for that
 * purpose. IDs pair with items by position, so the ID accessors translate to indices and go
 * through the index accessors.
 */
#include "plugins/gui/controls/Listbox.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "platform/ui/Windows.h"
#include "platform/ui/controls/Controls.h"
#include "plugins/gui/controls/ChangedEvent.h"
#include "plugins/gui/controls/ColorTheme.h"
#include "toolkit/CheckListBox.h"
#include "toolkit/ComboBox.h"
#include "toolkit/ListBox.h"

namespace GUI {

// One listener serves every list box; the key handed over at registration tells its handlers which
// one an event belongs to.
ListboxListener gListboxListener;

TAV_MEMBER_ENUM_NAMES(Listbox, ListboxStyle, GUI_LISTBOX_STYLE_NAMES);
TAV_DEFINE_OBJECT_SCHEME(Listbox, Control, GUI_LISTBOX_MEMBERS)
TAV_DEFINE_MEMBERS(Listbox, GUI_LISTBOX_MEMBERS)

Control::Enum_ControlTheme Listbox::Get_ConcreteTheme() const { return ColorChosenTheme(*this); }

namespace {

// The style colours of the widget, all 21 always (a colour that is not set
// included), in this order.
gui_property_map ListboxColors(const Listbox& list) {
  // Several toolkit keys draw on the same member, so one colour reaches each part that uses it:
  // m_ArrowColor, for example, feeds three keys.
  return StyleColors({
      {"text-color", &list.m_TextColor},
      {"listbox-text-color", &list.m_TextColor},
      {"background-color", &list.m_BackgroundColor},
      {"listbox-background-color", &list.m_BackgroundColor},
      {"listbox-selection-color", &list.m_SelectedBackgroundColor},
      {"listbox-selection-text-color", &list.m_SelectedTextColor},
      {"arrow-color", &list.m_ArrowColor},
      {"scrollbar-background-color", &list.m_ScrollbarBackgroundColor},
      {"scrollbar-scrollbar-color", &list.m_ScrollbarColor},
      {"scrollbar-arrow-color", &list.m_ArrowColor},
      {"listbox-scrollbar-background-color", &list.m_ScrollbarBackgroundColor},
      {"listbox-scrollbar-scrollbar-color", &list.m_ScrollbarColor},
      {"listbox-scrollbar-arrow-color", &list.m_ArrowColor},
      {"border-color", &list.m_BorderLightColor},
      {"disabled-border-color", &list.m_BorderDarkColor},
      {"light-border-color", &list.m_BorderLightColor},
      {"scrollbar-light-border-color", &list.m_BorderLightColor},
      {"listbox-scrollbar-light-border-color", &list.m_BorderLightColor},
      {"dark-border-color", &list.m_BorderDarkColor},
      {"scrollbar-dark-border-color", &list.m_BorderDarkColor},
      {"listbox-scrollbar-dark-border-color", &list.m_BorderDarkColor},
  });
}

// The items where they lie: the widget copies each once.
gui_item_texts ListboxTexts(const TAV::Array<String>& items) {
  return {items.begin(), static_cast<std::size_t>(items.size())};
}

bool ListboxInRange(const TAV::Array<int32_t>& array, int index) {
  // The unsigned casts let one comparison check both ends: -1 becomes 4294967295, which is never
  // below the size.
  return static_cast<uint32_t>(index) < static_cast<uint32_t>(array.size());
}

}  // namespace

// The order matters. Items go in before the selection, since indices refer to them, and m_Widget
// must be set before the selection setters, which reach the widget through List(). The listener
// comes after both, so it does not hear the selection being restored.
void Listbox::Func_Create() {
  using Style = Enum_ListboxStyle;
  const std::int32_t base = ImplementationStyle();
  std::int32_t style = base;
  gui_item_list* list = nullptr;
  // The style picks the widget's class as well as its flags, which is why a later change of style
  // has to build a new widget.
  switch (m_Style) {
    case Style::E_MultiSelect:
      style |= gui_list_style::multiple;
      list = new gui_listbox(style);
      break;
    case Style::E_Checkbox:
      list = new gui_check_listbox(style, ToolkitFont());
      break;
    case Style::E_Dropdown:
      style |= gui_combobox_style::read_only;
      list = new gui_combobox(style);
      break;
    case Style::E_DropdownEdit: {
      auto* combo = new gui_combobox(style);
      // A frozen editable drop-down takes no typing; the custom-drawn one
      // has no field of its own.
      if (m_Frozen && combo->get_impl().is_native())
        platform::ui::EnableWindow(platform::ui::GetComboBoxParts(combo->get_handle()).field, false);
      list = combo;
      break;
    }
    default:
      // E_Simple, and a style outside the five: the stored value stays.
      list = new gui_listbox(style);
      break;
  }
  list->set_items(ListboxTexts(m_Items));
  m_Widget.reset(list);
  // Only recorded: the widget has just been made with this style.
  m_Widget->gui_widget::set_style(style);
  m_Widget->set_properties(ListboxColors(*this));
  // A single index takes precedence over the array; with -1 and an empty array nothing is
  // selected.
  if (m_SelectedIndex >= 0) {
    Set_SelectedIndex(m_SelectedIndex);
  } else if (!m_SelectedIndices.empty()) {
    const TAV::Array<int32_t> indices = m_SelectedIndices;
    Set_SelectedIndices(indices);
  }
  m_Widget->add_listener(&gListboxListener, ListenerKey(), false, true);
  Control::Func_Create();
}

void Listbox::BeforeTearDown() {
  gui_item_list* list = List();
  if (!list) return;
  // The whole selection: one index as SelectedIndex, several as
  // SelectedIndices alone, which is what Func_Create restores.
  Get_SelectedIndices();
  // The call above is made for its side effect of refilling m_SelectedIndices. A selection of {4}
  // stores 4 here, while {1, 3} stores -1, which sends Func_Create to its array branch.
  m_SelectedIndex = m_SelectedIndices.size() == 1 ? m_SelectedIndices[0] : -1;
}

// The cast holds because Func_Create puts nothing but gui_item_list widgets into m_Widget; before
// that the result is null, which callers test for.
gui_item_list* Listbox::List() const { return static_cast<gui_item_list*>(m_Widget.get()); }

void Listbox::Set_Style(const Enum_ListboxStyle& style) {
  m_Style = style;
  // Without a widget the style is only stored, and Func_Create reads it later.
  if (m_Widget) Func_Recreate();
}

void Listbox::Set_Items(const TAV::Array<String>& items) {
  // A caller may pass m_Items itself, in which case there is nothing to copy and only the widget
  // and the IDs are brought up to date.
  if (&items != &m_Items) {
    // Into the elements already there: setting as many items again (a list
    // refreshed) allocates nothing.
    m_Items.resize(items.size());
    std::copy(items.begin(), items.end(), m_Items.begin());
  }
  if (gui_item_list* list = List()) list->set_items(ListboxTexts(m_Items));
  // Keeps one ID slot for each item. Going from 5 items to 3 drops the last two IDs, and the IDs
  // of the remaining positions stay as they were.
  m_IDs.resize(m_Items.size());
}

void Listbox::Func__Add_Items(const String& value) {
  m_Items.push_back(value);
  if (gui_item_list* list = List()) list->insert_item(value, -1);
}

void Listbox::Func__Clear_Items() {
  m_Items.clear();
  if (gui_item_list* list = List()) list->clear_items();
}

String Listbox::Func__GetAt_Items(int index) const { return m_Items.at(index); }

void Listbox::Func__InsertAt_Items(int index, const String& value) { m_Items.insertat(index, value); }

void Listbox::Func__RemoveAt_Items(int index) {
  // When nothing was removed from the array the widget must keep its items too, or the positions
  // in the two would no longer match.
  if (!TAV::ArrayRemoveAt(m_Items, index)) return;
  if (gui_item_list* list = List()) {
    list->remove_item(index);
    list->refresh(0, nullptr);
  }
}

void Listbox::Func__SetAt_Items(int index, const String& value) {
  TAV::ArraySetAt(this, m_Items, index, value, TAV::kUnlinked);
}

int32_t Listbox::Get_SelectedIndex() {
  // The user may have changed the selection since the last call, so the widget's answer replaces
  // the stored one.
  if (gui_item_list* list = List()) m_SelectedIndex = list->get_selection();
  return m_SelectedIndex;
}

void Listbox::Set_SelectedIndex(const int32_t& index) {
  m_SelectedIndex = index;
  if (gui_item_list* list = List()) list->select_item(index);
}

// The reference returned is to the member itself, which the next call clears and refills while a
// widget exists. A caller that needs the old selection afterwards has to copy it.
const TAV::Array<int32_t>& Listbox::Get_SelectedIndices() {
  if (gui_item_list* list = List()) {
    std::vector<int> selected;
    list->get_selected_items(selected);
    m_SelectedIndices.clear();
    for (int index : selected) m_SelectedIndices.push_back(index);
  }
  return m_SelectedIndices;
}

void Listbox::Set_SelectedIndices(const TAV::Array<int32_t>& indices) {
  if (&indices != &m_SelectedIndices) m_SelectedIndices = indices;
  gui_item_list* list = List();
  if (!list) return;
  // Clearing first makes the new indices replace the selection; select_item alone would add to
  // what a multiple-selection list already has.
  list->deselect_all();
  for (int i = 0; i < m_SelectedIndices.size(); ++i) list->select_item(m_SelectedIndices[i]);
}

void Listbox::Func__Add_SelectedIndices(const int32_t& value) {
  m_SelectedIndices.push_back(value);
  if (gui_item_list* list = List()) list->select_item(value);
}

void Listbox::Func__Clear_SelectedIndices() {
  m_SelectedIndices.clear();
  if (gui_item_list* list = List()) list->deselect_all();
}

int32_t Listbox::Func__GetAt_SelectedIndices(int index) const { return m_SelectedIndices.at(index); }

void Listbox::Func__InsertAt_SelectedIndices(int index, const int32_t& value) {
  m_SelectedIndices.insertat(index, value);
  if (gui_item_list* list = List()) list->select_item(value);
}

void Listbox::Func__RemoveAt_SelectedIndices(int index) {
  // The value is read before the removal because the slot holds something else afterwards. With
  // {2, 5, 7} and index 1, the item to deselect is 5, not 1 and not the 7 that moves into its
  // place.
  const int32_t value = ListboxInRange(m_SelectedIndices, index) ? m_SelectedIndices[index] : -1;
  if (!TAV::ArrayRemoveAt(m_SelectedIndices, index)) return;
  if (gui_item_list* list = List()) list->deselect_item(value);
}

void Listbox::Func__SetAt_SelectedIndices(int index, const int32_t& value) {
  TAV::ArraySetAt(this, m_SelectedIndices, index, value, TAV::kUnlinked);
}

int32_t Listbox::Map_SelectedIDs(const int32_t& id) const { return TAV::ArrayFind(m_IDs, id); }

int32_t Listbox::Get_SelectedID() {
  const int32_t index = Get_SelectedIndex();
  // With IDs {10, 20, 30}, index 1 gives 20, while index 3 or -1 has no ID and gives -1.
  return ListboxInRange(m_IDs, index) ? m_IDs[index] : -1;
}

void Listbox::Set_SelectedID(const int32_t& id) { Set_SelectedIndex(Map_SelectedIDs(id)); }

TAV::Array<int32_t> Listbox::Get_SelectedIDs() {
  const TAV::Array<int32_t>& indices = Get_SelectedIndices();
  TAV::Array<int32_t> ids;
  ids.Reserve(indices.size());
  // An index without an ID still adds an entry, -1, so the result lines up one to one with
  // SelectedIndices.
  for (int i = 0; i < indices.size(); ++i) ids.push_back(ListboxInRange(m_IDs, indices[i]) ? m_IDs[indices[i]] : -1);
  return ids;
}

void Listbox::Set_SelectedIDs(const TAV::Array<int32_t>& ids) {
  // The first position of every ID, in one pass over IDs.
  std::unordered_map<int32_t, int32_t> first;
  first.reserve(static_cast<size_t>(m_IDs.size()));
  // emplace leaves an existing entry alone, so a repeated ID keeps its lowest position.
  for (int i = 0; i < m_IDs.size(); ++i) first.emplace(m_IDs[i], i);
  TAV::Array<int32_t> indices;
  indices.Reserve(ids.size());
  for (int i = 0; i < ids.size(); ++i) {
    const auto at = first.find(ids[i]);
    // With IDs {7, 9, 7}, a request for {7, 8} becomes the indices {0, -1}.
    indices.push_back(at == first.end() ? -1 : at->second);
  }
  Set_SelectedIndices(indices);
}

String Listbox::Get_SelectedText() {
  const int32_t index = Get_SelectedIndex();
  if (index == -1) {
    gui_item_list* list = List();
    // In an editable drop-down the text may match no item, so it is read from the widget; the
    // other styles, and a list without a widget, give an empty string.
    return list && m_Style == Enum_ListboxStyle::E_DropdownEdit ? list->get_text() : String();
  }
  // A stored index need not lie within the items the list holds now.
  return index >= 0 && index < m_Items.size() ? m_Items[index] : String();
}

void Listbox::Set_SelectedText(const String& text) {
  const int32_t index = TAV::ArrayFind(m_Items, text);
  Set_SelectedIndex(index);
  gui_item_list* list = List();
  // Text that matches no item is written to the field after the selection has been set to -1. It
  // is not stored, so without a widget it leaves no trace beyond that -1.
  if (index == -1 && list && m_Style == Enum_ListboxStyle::E_DropdownEdit) list->set_text(text);
}

// A selection raises both events, Changed before Selected. The second call looks the list box up
// by its key afresh, because a Changed handler may have destroyed it.
void ListboxListener::on_select(gui_event& event, std::intptr_t key) {
  RaiseOwnEvent<Listbox>(event, key, &Listbox::evt_Changed, g_event_GUI_Listbox_Changed);
  // Nothing more once Changed took the list box away.
  RaiseOwnEvent<Listbox>(event, key, &Listbox::evt_Selected, g_event_GUI_Listbox_Selected);
}

// Raises Selected alone, unlike on_select.
void ListboxListener::on_check_select(gui_event& event, std::intptr_t key) {
  RaiseOwnEvent<Listbox>(event, key, &Listbox::evt_Selected, g_event_GUI_Listbox_Selected);
}

// Raises Changed alone, with no Selected after it.
void ListboxListener::on_change(gui_event& event, std::intptr_t key) {
  RaiseOwnEvent<Listbox>(event, key, &Listbox::evt_Changed, g_event_GUI_Listbox_Changed);
}

}  // namespace GUI
