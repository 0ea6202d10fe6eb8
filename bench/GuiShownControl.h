#pragma once
// A shown window on the headless window system holding one control, for
// the GUI benchmarks that measure a live control; the window and its
// widgets go at the end.
#include "plugins/gui/lifecycle/Lifecycle.h"
#include "plugins/gui/window/Window.h"

namespace tavbench {

template <class C> struct ShownControl {
  TAV::StrongPtr<GUI::Window> window = GUI::Window::Func__New();
  TAV::StrongPtr<C> control = C::Func__New();
  // `prepare` sets the control up before it gets its widget.
  template <class Prepare> ShownControl(Root::Vector2 windowSize, Root::Vector2 size, Prepare&& prepare) {
    window->m_Name = "Bench";
    window->m_Size = windowSize;
    control->m_Name = "Measured";
    control->m_Size = size;
    prepare(*control);
    window->Func__Add_Children(control);
    window->Func_Show(nullptr, false);
  }
  ~ShownControl() {
    window->Func_Destroy();
    control.reset();
    window.reset();
    GUI::g_Windows.clear();
    GUI::Func_Tick();
  }
};

}  // namespace tavbench
