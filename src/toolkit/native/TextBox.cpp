/*
 * Puts the text box interface on the window system's edit control, which holds the text and the
 * selection. Text is converted between the toolkit's form and the control's on the way in and out,
 * and selection positions are translated as well, since the two forms can count differently.
 * create has to run first, and the caller of gui_make_textbox_native owns the object it gets.
 */
#include <algorithm>

#include "platform/ui/SystemValues.h"
#include "platform/ui/Windows.h"
#include "platform/ui/controls/Controls.h"
#include "toolkit/Application.h"
#include "toolkit/TextBox.h"
#include "toolkit/native/ItemCalls.h"
#include "toolkit/Text.h"

namespace ui = platform::ui;

namespace {

// Shared by create and set_options, so a style means the same at creation and later. Word wrap has
// its bit in the last column because an edit control wraps lines while it lacks automatic
// horizontal scrolling.
constexpr gui_style_row kTextBoxRows[] = {
    {GUI_TEXTBOX_READONLY, ui::EditStyle::ReadOnly, 0},
    {GUI_TEXTBOX_MULTILINE,
     ui::EditStyle::MultiLine | ui::EditStyle::AutoVerticalScroll | ui::EditStyle::WantReturn |
         ui::Style::VerticalScroll,
     0},
    {GUI_TEXTBOX_WORDWRAP, 0, ui::EditStyle::AutoHorizontalScroll},
    {GUI_TEXTBOX_PASSWORD, ui::EditStyle::Password, 0},
};

class gui_textbox_native : public gui_textbox_impl {
 public:
  ui::WindowHandle create(gui_textbox* owner, const std::string& text, std::int32_t style) override {
    mOwner = owner;
    const std::uint32_t base = ui::Style::Child | ui::Style::ClipSiblings | ui::Style::Border;
    mHandle = ui::CreateWindow(0, ui::kEditClass, "",
                               gui_apply_style_rows(base, kTextBoxRows, std::size(kTextBoxRows), style), 0, 0, 1, 1,
                               gui_message_window, reinterpret_cast<std::uintptr_t>(owner));
    // The window starts empty and the text goes in through set_text, so it gets the same
    // conversion as later text.
    if (!text.empty()) set_text(text);
    return mHandle;
  }
  void set_text(const std::string& text) override { ui::SetWindowTextMoved(mHandle, gui_to_native_text(text, false)); }
  std::string get_text() override { return gui_read_window_text(mHandle); }
  void replace_selection(const std::string& text) override {
    ui::ReplaceEditSelection(mHandle, gui_to_native_text(text, false), true);
  }
  std::string get_selected_text() override {
    // Only the selected part of the field is converted.
    const std::string_view field = ui::PeekWindowText(mHandle);
    int start = 0, end = 0;
    ui::GetEditSelection(mHandle, &start, &end);
    // Both ends are put in order and held within the field, so substr cannot throw: a selection of
    // 3 to 9 in a field of 5 gives low 3 and high 5, and a negative end counts as 0.
    const std::size_t low = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, std::min(start, end))), field.size());
    const std::size_t high = std::min<std::size_t>(static_cast<std::size_t>(std::max(0, std::max(start, end))), field.size());
    return gui_from_native_text(field.substr(low, high - low), false);
  }
  void set_selection(std::int32_t start, std::int32_t end) override {
    const std::string_view field = ui::PeekWindowText(mHandle);
    // Each end is translated against the text now in the field, so new text has to be set before
    // its selection.
    ui::SetEditSelection(mHandle, gui_text_to_field_position(field, start), gui_text_to_field_position(field, end));
    ui::ScrollEditCaret(mHandle);
  }
  std::int32_t get_selection_start() override { return selection_end(true); }
  std::int32_t get_selection_end() override { return selection_end(false); }
  gui_size get_min_size() override {
    gui_size& extent = mOwner->native().best_size;
    // The measured sample is cached in the widget; set_font resets the cache, and a side that is
    // not positive makes it measured again. An extent of 24 by 16 with edges of 2 answers 28 by
    // 20.
    if (extent.x <= 0 || extent.y <= 0) {
      extent = gui_application::instance()->measure_text(mOwner->get_font(), "ABC", 0);
    }
    return {extent.x + 2 * ui::GetMetric(ui::Metric::EdgeWidth), extent.y + 2 * ui::GetMetric(ui::Metric::EdgeHeight)};
  }
  void set_options(std::int32_t style) override {
    const std::uint32_t old = ui::GetWindowStyle(mHandle);
    const std::uint32_t now = gui_apply_style_rows(old, kTextBoxRows, std::size(kTextBoxRows), style);
    // A living edit control ignores a read-only bit that is merely written to its style, so the
    // change is sent as a request of its own. The exclusive or picks out bits that differ, which
    // spares the calls when nothing changed.
    if ((old ^ now) & ui::EditStyle::ReadOnly) ui::SetEditReadOnly(mHandle, (now & ui::EditStyle::ReadOnly) != 0);
    if ((old ^ now) & ui::Style::VerticalScroll) {
      ui::ShowVerticalScrollBar(mHandle, (now & ui::Style::VerticalScroll) != 0);
    }
    ui::SetWindowStyle(mHandle, now);
    // The qualified name calls the base version directly, so no override of set_style runs from
    // here.
    mOwner->gui_widget::set_style(style);
  }
  bool is_native() const override { return true; }

 private:
  std::int32_t selection_end(bool start_end) {
    int start = 0, end = 0;
    ui::GetEditSelection(mHandle, &start, &end);
    return gui_field_to_text_position(ui::PeekWindowText(mHandle), start_end ? start : end);
  }

  ui::WindowHandle mHandle{};
  gui_textbox* mOwner = nullptr;
};

}  // namespace

std::unique_ptr<gui_textbox_impl> gui_make_textbox_native() { return std::make_unique<gui_textbox_native>(); }
