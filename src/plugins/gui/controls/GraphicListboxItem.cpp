/*
 * Keeps an item's stored state and the matching record in the list's widget in step. Each state
 * accessor first asks RecordWidget for the widget. Getters then refresh the stored value from it,
 * so the last state seen remains once the widget is gone, while setters store first and pass the
 * value on afterwards. Area and Hovered have no stored copy and depend on the widget alone.
 */
#include "plugins/gui/controls/GraphicListboxItem.h"

#include "base/SerialMembers.h"
#include "model/system/SystemInfo.h"
#include "plugins/gui/controls/GraphicListbox.h"
#include "toolkit/GraphicListBox.h"

namespace GUI {

GraphicListboxItem::GraphicListboxItem(String key, TAV::StrongPtr<TAV::Abstract> data, String parentKey,
                                       TAV::StrongPtr<TAV::Abstract> parentData, Root::Vector2 size, String tag)
    : m_Key(std::move(key)),
      m_Data(std::move(data)),
      m_Tag(std::move(tag)),
      m_Size(size),
      m_ParentKey(std::move(parentKey)),
      m_ParentData(std::move(parentData)) {}

TAV_DEFINE_SERIALIZE_FIELDS(GraphicListboxItem, GUI_GRAPHIC_LISTBOX_ITEM_MEMBERS)

gui_graphic_listbox* GraphicListboxItem::RecordWidget() const {
  if (m_IndexHandle < 0) return nullptr;
  TAV::StrongPtr<GraphicListbox> list = m_GraphicListbox.lock();
  gui_graphic_listbox* widget = list ? list->List() : nullptr;
  // Valid handles run from 0 to the count less one: with 3 records, handle 2 gives the widget and
  // handle 3 gives null.
  return widget && m_IndexHandle < widget->get_item_count() ? widget : nullptr;
}

bool GraphicListboxItem::Get_Selected() {
  if (gui_graphic_listbox* widget = RecordWidget()) m_Selected = widget->is_item_selected(m_IndexHandle);
  return m_Selected;
}

void GraphicListboxItem::Set_Selected(const bool& selected) {
  m_Selected = selected;
  gui_graphic_listbox* widget = RecordWidget();
  if (!widget) return;
  // Locking again without a null check relies on RecordWidget, which returns a widget only when
  // the list could be locked.
  const bool quiet = !m_GraphicListbox.lock()->m_RefreshChildren;
  if (selected)
    widget->select_item(m_IndexHandle, quiet);
  else
    widget->deselect_item(m_IndexHandle, quiet);
}

bool GraphicListboxItem::Get_Expanded() {
  if (gui_graphic_listbox* widget = RecordWidget()) m_Expanded = widget->is_item_expanded(m_IndexHandle);
  return m_Expanded;
}

void GraphicListboxItem::Set_Expanded(const bool& expanded) {
  m_Expanded = expanded;
  if (gui_graphic_listbox* widget = RecordWidget()) widget->set_expanded(m_IndexHandle, expanded);
}

bool GraphicListboxItem::Get_Visible() {
  if (gui_graphic_listbox* widget = RecordWidget()) m_Visible = widget->is_item_visible(m_IndexHandle);
  return m_Visible;
}

void GraphicListboxItem::Set_Visible(const bool& visible) {
  m_Visible = visible;
  if (gui_graphic_listbox* widget = RecordWidget()) widget->set_visible(m_IndexHandle, visible);
}

Root::Rect GraphicListboxItem::Get_Area() const {
  gui_graphic_listbox* widget = RecordWidget();
  if (!widget) return {};
  const gui_rect rect = widget->get_item(m_IndexHandle)->rect;
  // The widget keeps its rectangles in pixels, so each of the four numbers has the DPI scale taken
  // out.
  const auto units = [](std::int32_t pixels) { return Root::SystemInfo::Func_UnscaleDpi(static_cast<float>(pixels)); };
  return {units(rect.x), units(rect.y), units(rect.width), units(rect.height)};
}

bool GraphicListboxItem::Get_Hovered() const {
  gui_graphic_listbox* widget = RecordWidget();
  return widget && widget->get_hovered() == m_IndexHandle;
}

}  // namespace GUI
