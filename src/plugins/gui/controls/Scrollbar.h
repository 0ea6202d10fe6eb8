#pragma once
// GUI.Scrollbar: a stand-alone scroll bar mapping a float value between
// Minimum and Maximum onto the whole positions of its toolkit scroll bar,
// one per SegmentSmall value units (controls/ValueScale.h), with a page of
// PageSize units. The range and page follow every setter of theirs and put
// the thumb back at the stored value; the value is read back from the
// widget only when Value is read; a position the widget reports raises
// Changed. Its thumb takes the control's text colour, its arrows and borders
// colours of their own, handed to the widget when it is made.
#include "plugins/gui/control/Control.h"
#include "plugins/gui/controls/ValueScale.h"

class gui_scrollbar;

namespace GUI {

// The values stored through their accessors, Orientation by its value
// names; the colours are plain members with their override flags.
// clang-format off
#define GUI_SCROLLBAR_MEMBERS(X, C)                                                                         \
  X(C, FIELD, Orientation, Enum_ScrollbarOrientation, Enum_ScrollbarOrientation::E_Horizontal, via, accessors) \
  X(C, FIELD, Value, float, 0.f, via, accessors)                                                            \
  X(C, FIELD, Minimum, float, 0.f, via, accessors)                                                          \
  X(C, FIELD, Maximum, float, 100.f, via, accessors)                                                        \
  X(C, FIELD, SegmentSmall, float, 1.f, via, accessors)                                                     \
  X(C, FIELD, PageSize, float, 1.f, via, accessors)                                                         \
  X(C, FIELD, ArrowColor, Root::Color, (0, 0, 0, 0), style, field)                                          \
  X(C, FIELD, BorderLightColor, Root::Color, (0, 0, 0, 0), style, field)                                    \
  X(C, FIELD, BorderDarkColor, Root::Color, (0, 0, 0, 0), style, field)                                     \
  X(C, EVENT, Changed, g_event_GUI_Scrollbar_Changed)                                                       \
  GUI_CONTROL_CLASS_ROWS(X, C, Scrollbar)
// clang-format on

// The one listener every scroll bar's widget carries beside the control's:
// a position change the widget reports raises Changed. Stateless.
class ScrollbarListener : public gui_event_handler {
 public:
  void on_change(gui_event& event, std::intptr_t key) override;
};
extern ScrollbarListener gScrollbarListener;

class Scrollbar : public TAV::ApiObject<Scrollbar, Control> {
 public:
  TAV_MEMBER_ENUM(ScrollbarOrientation, GUI_SCROLLBAR_ORIENTATION_NAMES);

  TAV_DECLARE_MEMBERS(GUI_SCROLLBAR_MEMBERS)
  TAV_OBJECT_SCHEME(Scrollbar, Control, GUI_SCROLLBAR_MEMBERS)
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  // The theme; with Default, Custom while the background or text colour is
  // visible, else System.
  Enum_ControlTheme Get_ConcreteTheme() const override;
  // Makes a horizontal scroll bar for Orientation Horizontal, a vertical one
  // for any other value (custom-drawn for CurrentTheme Custom) with its four
  // style colours ("scrollbar-color" the control's text colour), pushes the
  // range and the value, then configures it as every control's widget.
  void Func_Create() override;

  const Enum_ScrollbarOrientation& Get_Orientation() const { return m_Orientation; }
  // Stored; a live scroll bar makes its widget again, even for the same value.
  void Set_Orientation(const Enum_ScrollbarOrientation& orientation);
  // The value at the widget's position while it has one, else the stored one.
  float Get_Value();
  // Stored as given; a live widget takes its position, and raises Changed
  // when that moves the thumb.
  void Set_Value(const float& value);
  const float& Get_Minimum() const { return m_Minimum; }
  const float& Get_Maximum() const { return m_Maximum; }
  const float& Get_SegmentSmall() const { return m_SegmentSmall; }
  const float& Get_PageSize() const { return m_PageSize; }
  // Each stored, then the range pushed again.
  void Set_Minimum(const float& minimum);
  void Set_Maximum(const float& maximum);
  void Set_SegmentSmall(const float& segment);
  void Set_PageSize(const float& size);

 private:
  gui_scrollbar* Bar() const;

 public:
  // The range and page pushed to a live widget, then the thumb put back at
  // the stored value (not read from the widget first).
  void UpdateRange();
};

}  // namespace GUI
