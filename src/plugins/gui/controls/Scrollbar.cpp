/*
 * Maps a float value onto the whole positions of a toolkit scroll bar. Func_Create builds the
 * widget, and UpdateRange gives it the range, the page and then the thumb; the setters for the
 * limits, segment and page size store their value and go through that same update. Position
 * changes come back through the shared listener, which finds its control by the key given when it
 * was added.
 */
#include "plugins/gui/controls/Scrollbar.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "plugins/gui/controls/ChangedEvent.h"
#include "plugins/gui/controls/ColorTheme.h"
#include "toolkit/ScrollBar.h"

namespace GUI {

ScrollbarListener gScrollbarListener;

TAV_MEMBER_ENUM_NAMES(Scrollbar, ScrollbarOrientation, GUI_SCROLLBAR_ORIENTATION_NAMES);
TAV_DEFINE_OBJECT_SCHEME(Scrollbar, Control, GUI_SCROLLBAR_MEMBERS)

Control::Enum_ControlTheme Scrollbar::Get_ConcreteTheme() const { return ColorChosenTheme(*this); }

void Scrollbar::Func_Create() {
  // All four entries always, whatever the override flags say; the thumb
  // takes the control's text colour.
  const gui_property_map colors = StyleColors({{"arrow-color", &m_ArrowColor},
                                                {"scrollbar-color", &m_TextColor},
                                                {"light-border-color", &m_BorderLightColor},
                                                {"dark-border-color", &m_BorderDarkColor}});
  const std::int32_t style = ImplementationStyle() | (m_Orientation == Enum_ScrollbarOrientation::E_Horizontal
                                                          ? GUI_SCROLLBAR_HORIZONTAL
                                                          : GUI_SCROLLBAR_VERTICAL);
  m_Widget.reset(new gui_scrollbar(style));
  m_Widget->set_style(style);
  m_Widget->set_properties(colors);
  // The thumb is placed before the listener is added, so putting it at the stored value raises no
  // Changed while the widget is being made.
  UpdateRange();
  m_Widget->add_listener(&gScrollbarListener, ListenerKey(), false, true);
  Control::Func_Create();
}

gui_scrollbar* Scrollbar::Bar() const { return static_cast<gui_scrollbar*>(m_Widget.get()); }

void Scrollbar::UpdateRange() {
  gui_scrollbar* bar = Bar();
  if (!bar) return;
  const ValueScale scale = ScaleOf(*this);
  const std::optional<std::int32_t> steps = scale.Steps();
  // Without a step count the widget keeps its range, page and thumb, while the members keep what
  // was set.
  if (!steps) return;
  bar->set_scroll_range(0, *steps);
  // The bar steps by one position; the page is what it takes.
  if (const std::optional<std::int32_t> page = scale.Count(m_PageSize)) bar->set_page(1, *page);
  // The stored value is used because a position means another value once the scale changes: with
  // Minimum 0, position 50 stands for 50 at SegmentSmall 1 but for 100 at SegmentSmall 2.
  Set_Value(m_Value);
}

void Scrollbar::Set_Orientation(const Enum_ScrollbarOrientation& orientation) {
  m_Orientation = orientation;
  // Orientation is part of the style the widget is built with, and Func_Create reads it from the
  // member, so it is stored first.
  if (m_Widget) Func_Recreate();
}

float Scrollbar::Get_Value() { return ReadScaledValue(*this, Bar(), &gui_scrollbar::get_scroll_pos); }

void Scrollbar::Set_Value(const float& value) { WriteScaledValue(*this, Bar(), &gui_scrollbar::set_scroll_pos, value); }

void Scrollbar::Set_Minimum(const float& minimum) { StoreAndRescale(*this, &Scrollbar::m_Minimum, minimum); }
void Scrollbar::Set_Maximum(const float& maximum) { StoreAndRescale(*this, &Scrollbar::m_Maximum, maximum); }
void Scrollbar::Set_SegmentSmall(const float& segmentSmall) { StoreAndRescale(*this, &Scrollbar::m_SegmentSmall, segmentSmall); }
void Scrollbar::Set_PageSize(const float& pageSize) { StoreAndRescale(*this, &Scrollbar::m_PageSize, pageSize); }

void ScrollbarListener::on_change(gui_event& event, std::intptr_t key) {
  RaiseChanged<Scrollbar>(event, key, g_event_GUI_Scrollbar_Changed);
}

}  // namespace GUI
