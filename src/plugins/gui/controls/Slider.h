#pragma once
// GUI.Slider: a track bar whose thumb the user moves between Minimum and
// Maximum, horizontally or vertically. Scripts work with float values; the
// toolkit slider with whole positions, one per SegmentSmall value units
// (controls/ValueScale.h). The range, page (SegmentLarge) and tick spacing
// (Ticks marks over the range) follow every setter of theirs, and put the
// thumb back at the stored value. The value is read back from the widget
// only when Value is read; a position the widget reports raises Changed.
#include "plugins/gui/control/Control.h"
#include "plugins/gui/controls/ValueScale.h"

class gui_slider;

namespace GUI {

// All stored through their accessors, Orientation by its value names.
// clang-format off
#define GUI_SLIDER_MEMBERS(X, C)                                                                      \
  X(C, FIELD, Orientation, Enum_SliderOrientation, Enum_SliderOrientation::E_Horizontal, via, accessors) \
  X(C, FIELD, Value, float, 0.f, via, accessors)                                                      \
  X(C, FIELD, Minimum, float, 0.f, via, accessors)                                                    \
  X(C, FIELD, Maximum, float, 100.f, via, accessors)                                                  \
  X(C, FIELD, SegmentSmall, float, 1.f, via, accessors)                                               \
  X(C, FIELD, SegmentLarge, float, 10.f, via, accessors)                                              \
  X(C, FIELD, Ticks, int32_t, 5, via, accessors)                                                      \
  X(C, EVENT, Changed, g_event_GUI_Slider_Changed)                                                    \
  GUI_CONTROL_CLASS_ROWS(X, C, Slider)
// clang-format on

// The one listener every slider's widget carries beside the control's: a
// position change the widget reports raises Changed. Stateless.
class SliderListener : public gui_event_handler {
 public:
  void on_change(gui_event& event, std::intptr_t key) override;
};
extern SliderListener gSliderListener;

class Slider : public TAV::ApiObject<Slider, Control> {
 public:
  TAV_MEMBER_ENUM(SliderOrientation, GUI_SLIDER_ORIENTATION_NAMES);

  TAV_DECLARE_MEMBERS(GUI_SLIDER_MEMBERS)
  TAV_OBJECT_SCHEME(Slider, Control, GUI_SLIDER_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // The theme; with Default, Custom while the background or text colour is
  // visible, else System.
  Enum_ControlTheme Get_ConcreteTheme() const override;
  // Makes a horizontal slider for Orientation Horizontal, a vertical one for
  // any other value (custom-drawn for CurrentTheme Custom), pushes the range
  // and the value, then configures it as every control's widget.
  void Func_Create() override;

  const Enum_SliderOrientation& Get_Orientation() const { return m_Orientation; }
  // Stored; a live slider makes its widget again, even for the same value.
  void Set_Orientation(const Enum_SliderOrientation& orientation);
  // The value at the widget's position while it has one, else the stored one.
  float Get_Value();
  // Stored as given (neither clamped nor snapped); a live widget takes its
  // position, and raises Changed when that moves the thumb.
  void Set_Value(const float& value);
  const float& Get_Minimum() const { return m_Minimum; }
  const float& Get_Maximum() const { return m_Maximum; }
  const float& Get_SegmentSmall() const { return m_SegmentSmall; }
  const float& Get_SegmentLarge() const { return m_SegmentLarge; }
  const int32_t& Get_Ticks() const { return m_Ticks; }
  // Each stored, then the range pushed again.
  void Set_Minimum(const float& minimum);
  void Set_Maximum(const float& maximum);
  void Set_SegmentSmall(const float& segment);
  void Set_SegmentLarge(const float& segment);
  void Set_Ticks(const int32_t& ticks);

 private:
  gui_slider* Track() const;

 public:
  // The range, page and tick spacing pushed to a live widget, then the
  // thumb put back at the stored value (not read from the widget first).
  void UpdateRange();
};

}  // namespace GUI
