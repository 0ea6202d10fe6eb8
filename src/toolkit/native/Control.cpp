/*
 * Makes the child controls behind native widgets and handles their labels and sizes. Labels go out
 * through gui_write_button_text and come back through gui_read_button_text; both need the same
 * mnemonics flag, since each undoes the other's treatment of "&". gui_widget_text_extent measures
 * the text read back that way and keeps the result in the widget's native data.
 */
#include "toolkit/native/Control.h"

#include "platform/ui/Windows.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/controls/Controls.h"
#include "toolkit/Application.h"
#include "toolkit/Widget.h"
#include "toolkit/Text.h"

namespace ui = platform::ui;

ui::WindowHandle gui_create_control(gui_widget* owner, const char* class_name, std::uint32_t style) {
  return ui::CreateWindow(0, class_name, "", ui::Style::Child | ui::Style::ClipSiblings | style, 0, 0, 1, 1,
                          gui_message_window, reinterpret_cast<std::uintptr_t>(owner));
}

gui_size gui_widget_text_extent(gui_widget* widget, bool mnemonics) {
  // A reference, so the assignment below fills the widget's own cache; a change of text or font
  // must put gui_unset_size back, or the old extent stays.
  gui_size& cache = widget->native().best_size;
  if (cache == gui_unset_size) {
    const std::string text = gui_read_button_text(widget->get_handle(), mnemonics);
    const std::int32_t wrap = widget->get_requested_size().x >= 1 ? widget->get_requested_size().x : 0;
    cache = gui_application::instance()->measure_text(widget->get_font(), text, wrap);
  }
  return cache;
}

gui_size gui_push_button_size(ui::WindowHandle button) {
  if (!ui::GetWindowText(button).empty()) {
    const ui::Size ideal = ui::GetButtonIdealSize(button);
    return {ideal.width, ideal.height};
  }
  return {2 * ui::GetMetric(ui::Metric::EdgeWidth), 2 * ui::GetMetric(ui::Metric::EdgeHeight)};
}

// The layer's buttons and statics take "&" as a mnemonic marker in every
// label: without the toolkit's mnemonics each "&" is doubled to show as
// itself.
bool gui_write_button_text(ui::WindowHandle control, const std::string& text, bool mnemonics) {
  std::string native = gui_to_native_text(text, mnemonics);
  if (!mnemonics) {
    std::string doubled;
    for (const char c : native) {
      doubled += c;
      if (c == '&') doubled += '&';
    }
    native.swap(doubled);
  }
  return ui::SetWindowText(control, native);
}

std::string gui_read_button_text(ui::WindowHandle control, bool mnemonics) {
  std::string text = gui_from_native_text(ui::GetWindowText(control), mnemonics);
  if (!mnemonics) {
    std::string single;
    for (std::size_t i = 0; i < text.size(); ++i) {
      single += text[i];
      // Skips the second "&" of a pair: "a&&b" becomes "a&b", "&&&&" becomes "&&", and a lone "&"
      // stays.
      if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') ++i;
    }
    text.swap(single);
  }
  return text;
}
