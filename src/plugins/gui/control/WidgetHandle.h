#pragma once
// A control's reference to its toolkit widget. The widget belongs to the one
// control that made it (until the control hands it to the released-widget
// queue), so the reference is never shared by copying: a copy of a control
// (a clone, a structure copy, a construction from a source object) starts
// without a widget, and assigning one control to another leaves the target
// with the widget it had. Either copy can then be destroyed without touching
// the other's widget. Compared by widget.
class gui_widget;

namespace GUI {

class WidgetHandle {
 public:
  WidgetHandle() = default;
  WidgetHandle(const WidgetHandle&) {}
  WidgetHandle& operator=(const WidgetHandle&) { return *this; }

  gui_widget* get() const { return mWidget; }
  gui_widget* operator->() const { return mWidget; }
  explicit operator bool() const { return mWidget != nullptr; }
  void reset(gui_widget* widget = nullptr) { mWidget = widget; }
  // The widget, which this handle no longer names.
  gui_widget* release() {
    gui_widget* widget = mWidget;
    mWidget = nullptr;
    return widget;
  }
  bool operator==(const WidgetHandle& other) const { return mWidget == other.mWidget; }

 private:
  gui_widget* mWidget = nullptr;
};

}  // namespace GUI
