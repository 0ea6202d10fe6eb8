/*
 * Supplies the native list box: a private class adds creation, style changes and the selection
 * mode to the shared operations of gui_list_native_ops, and a factory hands it out as
 * gui_listbox_impl. The same style rows shape the window at creation and at later changes. The
 * style word kept beside them decides which selection calls the base class uses.
 */
#include "platform/ui/Windows.h"
#include "toolkit/Application.h"
#include "toolkit/ListBox.h"
#include "toolkit/native/ListNative.h"

namespace ui = platform::ui;

namespace {

// Multiple selection sets both selection bits: the layer's list then
// behaves as an extended selection.
constexpr gui_style_row kListBoxRows[] = {
    {gui_list_style::multiple, ui::ListBoxStyle::MultipleSelection | ui::ListBoxStyle::ExtendedSelection, 0},
    {gui_list_style::always_scroll, ui::ListBoxStyle::DisableNoScroll, 0},
};

class gui_listbox_native : public gui_list_native_ops<gui_listbox_impl> {
 public:
  ui::WindowHandle create(gui_widget* widget, std::int32_t style) override {
    // The inherited operations work on mWidget and mHandle, so create must run before them.
    mWidget = static_cast<gui_item_list*>(widget);
    mStyle = style;
    const std::uint32_t base = ui::Style::Child | ui::Style::ClipSiblings | ui::Style::Border |
                               ui::Style::VerticalScroll | ui::ListBoxStyle::Notify |
                               ui::ListBoxStyle::NoIntegralHeight;
    mHandle = ui::CreateWindow(0, ui::kListBoxClass, "",
                               gui_apply_style_rows(base, kListBoxRows, std::size(kListBoxRows), style), 0, 0, 1, 1,
                               gui_message_window, reinterpret_cast<std::uintptr_t>(widget));
    return mHandle;
  }
  void set_style(std::int32_t style) override {
    // multiple() reads this copy, so it has to change together with the control's own style.
    mStyle = style;
    gui_native_update_style(mHandle, mWidget, kListBoxRows, std::size(kListBoxRows), style);
  }
  // The front asks the widget's own window instead.
  bool has_focus() override { return false; }

 private:
  bool multiple() const override { return (mStyle & gui_list_style::multiple) != 0; }
  std::int32_t mStyle = 0;
};

}  // namespace

std::unique_ptr<gui_listbox_impl> gui_make_listbox_native() { return std::make_unique<gui_listbox_native>(); }
