#include "plugins/gui/controls/DatalessListbox.h"

#include <cmath>

#include "base/SerialMembers.h"
#include "base/Variant.h"
#include "model/ArrayAccessors.h"
#include "plugins/root/resource/ResolveResource.h"
#include "model/script/Script.h"
#include "model/system/SystemInfo.h"
#include "plugins/gui/control/ControlEvents.h"
#include "plugins/gui/font/RFFont.h"
#include "plugins/gui/render/RenderContext.h"
#include "toolkit/Application.h"
#include "toolkit/DatalessListBox.h"

namespace GUI {

DatalessListboxListener gDatalessListboxListener;

TAV_DEFINE_OBJECT_SCHEME(DatalessListbox, Control, GUI_DATALESS_LISTBOX_MEMBERS)

namespace {

// Pixels in device-independent units, truncated toward zero.
float DatalessUnits(std::int32_t pixels) {
  return std::trunc(Root::SystemInfo::Func_UnscaleDpi(static_cast<float>(pixels)));
}

// Device-independent units in whole pixels, truncated toward zero.
std::int32_t DatalessPixels(float units) {
  return static_cast<std::int32_t>(std::trunc(Root::SystemInfo::Func_ScaleDpi(units)));
}

// The toolkit font of the control's font parameters (a placeholder resolved
// first); none when there is no font or no format for it.
gui_font* DatalessFont(Root::FontParameters& parameters) {
  TAV::StrongPtr<Root::Font> font = parameters.Get_Font();
  if (!font) return nullptr;
  TAV::StrongPtr<Root::ResourceFormat> format =
      font->IsPlaceholder() ? TAV::ResolveResourceFormat<Root::Font>(RFFont::sType.lock(), font, true)
                            : font->Get_RFFont().lock();
  const auto* native = dynamic_cast<const RFFont*>(format.Ptr());
  return native ? native->GetFont() : nullptr;
}

bool DatalessValid(const TAV::StrongPtr<Root::Script>& script) { return script && script->Func_Valid(); }

Root::Variant DatalessAreaVariant(const Root::Rect& area) {
  return Root::Variant(new Root::Rect(area), Root::Rect::sType.lock());
}

constexpr const char* kDatalessMeasureNames[] = {"Area", "Index"};
constexpr const char* kDatalessDrawNames[] = {"RenderContext", "Area", "Index"};

}  // namespace

void DatalessListbox::Func_Create() {
  if (m_ItemHeight == 0) {
    const gui_size measured = gui_application::instance()->measure_text(DatalessFont(m_Font), " ", 0);
    m_ItemHeight = static_cast<int32_t>(DatalessUnits(measured.y));
  }
  gui_dataless_listbox_style record;
  record.item_height = DatalessPixels(static_cast<float>(m_ItemHeight));
  const Root::Color* highlight[] = {&m_HoveringBorderColor, &m_HoveringBackgroundColor, &m_SelectedBorderColor,
                                    &m_SelectedBackgroundColor};
  for (int i = 0; i < 4; ++i) record.colors[i] = gui_color::from_packed(highlight[i]->Get_ABGR());
  m_Widget.reset(new gui_dataless_listbox(record));
  m_Widget->set_properties(ListScrollColors(*this));
  m_RenderContext = RenderContext::Func__New2(TAV::StaticCast<Control>(GetThisStrong()));
  Set_ItemCount(m_ItemCount);
  m_Widget->add_listener(&gDatalessListboxListener, ListenerKey(), false, true);
  Control::Func_Create();
}

gui_dataless_listbox* DatalessListbox::List() const { return static_cast<gui_dataless_listbox*>(m_Widget.get()); }

int32_t DatalessListbox::Get_ItemCount() {
  if (gui_dataless_listbox* list = List()) m_ItemCount = list->get_item_count();
  return m_ItemCount;
}

void DatalessListbox::Set_ItemCount(const int32_t& count) {
  m_ItemCount = count;
  if (gui_dataless_listbox* list = List()) list->set_item_count(count);
}

int32_t DatalessListbox::Get_SelectedIndex() {
  gui_dataless_listbox* list = List();
  return list ? list->get_selection() : -1;
}

void DatalessListbox::Set_SelectedIndex(const int32_t& index) {
  gui_dataless_listbox* list = List();
  if (!list) return;
  list->deselect_all();
  // The Selected handler of the first step may have taken the widget down.
  if ((list = List())) list->select_item(index);
}

void DatalessListbox::PaintHighlight(const Root::Rect& area, std::int32_t index, bool over) {
  const TAV::StrongPtr<RenderContext> context = m_RenderContext;
  gui_dataless_listbox* list = List();
  if (!context || !list) return;
  const bool selected = Get_SelectedIndex() == index;
  const bool hovered = list->get_hovered() == index;
  if (over) {
    if (selected) context->Func_DrawRectangle(area, m_SelectedBorderColor, m_SelectedBackgroundColor);
    if (hovered) context->Func_DrawRectangle(area, m_HoveringBorderColor, m_HoveringBackgroundColor);
    return;
  }
  const auto [border, fill] = ListBeneathHighlight(*this, Get_BackgroundColor(), selected, hovered);
  context->Func_DrawRectangle(area, border, fill);
}

void DatalessListboxListener::on_owner_draw(gui_owner_draw_event& event, std::intptr_t key) {
  // Only the list's rows come here: the listener sits on its widgets alone.
  auto& row = static_cast<gui_row_draw_event&>(event);
  TAV::StrongPtr<DatalessListbox> list = TAV::DynamicCast<DatalessListbox>(Control::FromListenerKey(key));
  if (!list) return;
  const Root::Rect area(DatalessUnits(row.rect.x), DatalessUnits(row.rect.y), DatalessUnits(row.rect.width),
                        DatalessUnits(row.rect.height));
  const Root::Variant index(static_cast<int>(row.index));
  if (row.measuring) {
    Root::Rect measured = area;
    TAV::StrongPtr<Root::Script> script = list->evt_MeasureItem;
    if (DatalessValid(script)) {
      // An Internal handler gets the area itself and may change it.
      const TAV::Array<Root::Variant> arguments = {DatalessAreaVariant(area), index};
      RaiseEvent(std::move(list), std::move(script), g_event_GUI_DatalessListbox_MeasureItem, &row,
                 kDatalessMeasureNames, arguments);
      if (row.is_handled()) return;
      measured = *static_cast<const Root::Rect*>(arguments[0].Get_VoidPointer());
    }
    row.rect = {DatalessPixels(measured.m_X), DatalessPixels(measured.m_Y), DatalessPixels(measured.m_Width),
                DatalessPixels(measured.m_Height)};
    return;
  }
  TAV::StrongPtr<Root::Script> script = list->evt_DrawItem;
  if (!DatalessValid(script)) return;
  if (list->IsFrozen()) {
    row.set_handled();
    return;
  }
  if (!row.painter) return;
  // The context stays bound to this paint cycle's painter for the pass only,
  // whatever the script does with the list or keeps of the context.
  const DrawingScope drawing(list->m_RenderContext, *row.painter);
  if (!list->m_BlendSelection) list->PaintHighlight(area, row.index, false);
  const TAV::Array<Root::Variant> arguments = {
      Root::Variant(TAV::StrongPtr<TAV::Abstract>(list->m_RenderContext)), DatalessAreaVariant(area), index};
  // A cancelled row is still drawn to its end: only a list that died stops
  // (told by a weak pointer of its own: the key lies in the list).
  const TAV::WeakPtr<DatalessListbox> alive = list;
  // The event call runs no chained script after a cancel; this pass does.
  const TAV::WeakPtr<Root::Script> chained = script->m_LinkedScript;
  RaiseEvent(std::move(list), std::move(script), g_event_GUI_DatalessListbox_DrawItem, &row, kDatalessDrawNames,
             arguments);
  list = alive.lock();
  if (list && Root::SystemInfo::Get_CancelEvent())
    if (TAV::StrongPtr<Root::Script> next = chained.lock(); DatalessValid(next)) {
      RaiseEvent(std::move(list), std::move(next), g_event_GUI_DatalessListbox_DrawItem, &row, kDatalessDrawNames,
                 arguments);
      list = alive.lock();
    }
  if (!list) {
    row.set_handled();
    return;
  }
  if (list->m_BlendSelection) list->PaintHighlight(area, row.index, true);
}

void DatalessListboxListener::on_select(gui_event& event, std::intptr_t key) {
  TAV::StrongPtr<DatalessListbox> list = TAV::DynamicCast<DatalessListbox>(Control::FromListenerKey(key));
  if (!list) return;
  TAV::StrongPtr<Root::Script> script = list->evt_Selected;
  RaiseEvent(std::move(list), std::move(script), g_event_GUI_DatalessListbox_Selected, &event, {}, {});
}

}  // namespace GUI
