/*
 * Drives a toolkit slider from float members, converting between values and whole positions with
 * the same scale helpers as the scroll bar. Func_Create builds the widget and UpdateRange fills
 * it; the setters that affect the scale, page or ticks store first and then run that update. A
 * moved thumb reaches scripts through the shared listener.
 */
#include "plugins/gui/controls/Slider.h"

#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "plugins/gui/controls/ChangedEvent.h"
#include "plugins/gui/controls/ColorTheme.h"
#include "toolkit/Slider.h"

namespace GUI {

SliderListener gSliderListener;

TAV_MEMBER_ENUM_NAMES(Slider, SliderOrientation, GUI_SLIDER_ORIENTATION_NAMES);
TAV_DEFINE_OBJECT_SCHEME(Slider, Control, GUI_SLIDER_MEMBERS)

Control::Enum_ControlTheme Slider::Get_ConcreteTheme() const { return ColorChosenTheme(*this); }

void Slider::Func_Create() {
  const std::int32_t style = ImplementationStyle() | (m_Orientation == Enum_SliderOrientation::E_Horizontal
                                                          ? gui_slider_style::horizontal
                                                          : gui_slider_style::vertical);
  m_Widget.reset(new gui_slider(style));
  m_Widget->set_style(style);
  UpdateRange();
  // Added after UpdateRange, so the initial placing of the thumb is not reported as a change.
  m_Widget->add_listener(&gSliderListener, ListenerKey(), false, true);
  Control::Func_Create();
}

gui_slider* Slider::Track() const { return static_cast<gui_slider*>(m_Widget.get()); }

// Order matters: the range must be in place before the thumb is set within it. Tick spacing is a
// whole number of positions, rounded down: 100 steps with 5 ticks give 20, with 7 ticks 14.
void Slider::UpdateRange() {
  gui_slider* track = Track();
  if (!track) return;
  const ValueScale scale = ScaleOf(*this);
  const std::optional<std::int32_t> steps = scale.Steps();
  if (!steps) return;
  track->set_range(0, *steps);
  if (const std::optional<std::int32_t> page = scale.Count(m_SegmentLarge)) track->set_page_size(*page);
  // No tick spacing for no ticks.
  if (m_Ticks != 0) track->set_tick_frequency(*steps / m_Ticks);
  Set_Value(m_Value);
}

void Slider::Set_Orientation(const Enum_SliderOrientation& orientation) {
  m_Orientation = orientation;
  // Only a new widget takes the other direction; without one, the stored orientation waits for
  // Func_Create.
  if (m_Widget) Func_Recreate();
}

float Slider::Get_Value() { return ReadScaledValue(*this, Track(), &gui_slider::get_value); }

void Slider::Set_Value(const float& value) { WriteScaledValue(*this, Track(), &gui_slider::set_value, value); }

void Slider::Set_Minimum(const float& minimum) { StoreAndRescale(*this, &Slider::m_Minimum, minimum); }
void Slider::Set_Maximum(const float& maximum) { StoreAndRescale(*this, &Slider::m_Maximum, maximum); }
void Slider::Set_SegmentSmall(const float& segmentSmall) { StoreAndRescale(*this, &Slider::m_SegmentSmall, segmentSmall); }
void Slider::Set_SegmentLarge(const float& segmentLarge) { StoreAndRescale(*this, &Slider::m_SegmentLarge, segmentLarge); }
void Slider::Set_Ticks(const int32_t& ticks) { StoreAndRescale(*this, &Slider::m_Ticks, ticks); }

void SliderListener::on_change(gui_event& event, std::intptr_t key) {
  RaiseChanged<Slider>(event, key, g_event_GUI_Slider_Changed);
}

}  // namespace GUI
