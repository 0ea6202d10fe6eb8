/*
 * Makes a multiple-selection list box whose items the program draws, so that a selected item
 * appears as a ticked box; the selection is the only store of the check state. create registers a
 * painter on the widget and then makes the window. Requests for the item height and for drawing
 * both arrive at the painter's on_owner_draw. The theme's check size is asked once and shared by
 * the lists of the process.
 */
#include <cmath>

#include "platform/gdi/Gdi.h"
#include "platform/ui/SystemValues.h"
#include "platform/ui/Windows.h"
#include "toolkit/Application.h"
#include "toolkit/CheckListBox.h"
#include "toolkit/ThemePainter.h"
#include "toolkit/native/ListNative.h"

namespace ui = platform::ui;
namespace gdi = platform::gdi;

namespace {

constexpr gui_style_row kCheckListRows[] = {
    {gui_list_style::always_scroll, ui::ListBoxStyle::DisableNoScroll, 0},
};

gui_color System(ui::SystemColor which) { return gui_color::from_system(static_cast<int>(which)); }

// The theme's check box size, asked on the first drawing of the process
// (unset, and nothing drawn, when the theme has none).
gui_size gCheckSize = gui_unset_size;
// Kept apart from the size because unset is also an answer: a theme without a check box is not
// asked again at every item.
bool gCheckSizeAsked = false;

// Measures the fixed item height while the list is made and draws every item:
// the window colour, the check box (checked exactly when selected), the
// text, and the focus rectangle.
class gui_check_list_painter : public gui_event_handler {
 public:
  explicit gui_check_list_painter(gui_widget* widget) : mWidget(widget) {}

  void on_owner_draw(gui_owner_draw_event& event, std::intptr_t) override {
    if (event.measure) {
      // Only the height matters, so a single space is enough to measure a line of the font.
      event.measure->itemHeight = gui_application::instance()->measure_text(mWidget->get_font(), " ", 0).y;
      return;
    }
    ui::DrawItemInfo* info = event.draw;
    if (!info) return;
    // An empty list reports item -1 when it has the focus. There is no item to draw then, but the
    // focus rectangle below still marks the list.
    if (info->itemId != -1 &&
        (info->action & (ui::DrawItemAction::DrawEntire | ui::DrawItemAction::Select)) != 0) {
      draw_item(*info);
    }
    if ((info->state & ui::DrawItemState::Focus) && !(info->state & ui::DrawItemState::NoFocusRect)) {
      gdi::DrawFocusRect(info->context, info->itemRect);
    }
  }

 private:
  void draw_item(const ui::DrawItemInfo& info) {
    gui_paint_event paint(mWidget, {});
    paint.set_dc(info.context);
    {
      // The inner block ends the painter's life before paint.finish() runs.
      gui_theme_painter painter(paint, mWidget, 0);
      if (!gCheckSizeAsked) {
        gCheckSize = painter.get_check_size();
        gCheckSizeAsked = true;
      }
      const gui_size box = gCheckSize;
      const ui::Rect& item = info.itemRect;
      // Centres the box vertically, with halves rounded up: an item from 20 to 36 and a box 13
      // high give (56 - 13) * 0.5 + 0.5 = 22. The box starts one pixel in and is one narrower, so
      // it ends at left + 13 for a width of 13, just where the text begins.
      const gui_rect check(item.left + 1,
                           static_cast<std::int32_t>(std::floor((item.top + item.bottom - box.y) * 0.5 + 0.5)),
                           box.x - 1, box.y);
      const gui_color window = System(ui::SystemColor::Window);
      painter.draw_rectangle({item.left, item.top, item.Width(), item.Height()}, {window, window, true, 1});
      painter.draw_check(check, 0, (info.state & ui::DrawItemState::Selected) ? 1 : 0);
      std::string text;
      if (ui::GetListBoxTextLength(info.control, info.itemId) >= 1 &&
          ui::GetListBoxText(info.control, info.itemId, &text) >= 1) {
        painter.draw_text({item.left + box.x, item.top, item.Width() - box.x, item.Height()}, text,
                          {System(ui::SystemColor::WindowText), window, false, 1}, gui_text_align::simple, false);
      }
    }
    paint.finish();
  }

  gui_widget* mWidget;
};

class gui_check_listbox_native : public gui_list_native_ops<gui_check_listbox_impl> {
 public:
  ui::WindowHandle create(gui_widget* widget, std::int32_t style, gui_font* font) override {
    mWidget = static_cast<gui_item_list*>(widget);
    // Font and painter come before the window, because the height request inside the create call
    // is answered by this painter with this font.
    widget->set_font(font);
    widget->add_listener(new gui_check_list_painter(widget), 0, true, false);
    const std::uint32_t base = ui::Style::Child | ui::Style::ClipSiblings | ui::Style::Border |
                               ui::Style::VerticalScroll | ui::ListBoxStyle::Notify |
                               ui::ListBoxStyle::MultipleSelection | ui::ListBoxStyle::OwnerDrawFixed |
                               ui::ListBoxStyle::HasStrings | ui::ListBoxStyle::NoIntegralHeight;
    // The list asks for its item height inside the create call, before the
    // widget knows its window.
    gui_check_listbox_creating = widget;
    mHandle = ui::CreateWindow(0, ui::kListBoxClass, "",
                               gui_apply_style_rows(base, kCheckListRows, std::size(kCheckListRows), style), 0, 0, 1,
                               1, gui_message_window, reinterpret_cast<std::uintptr_t>(widget));
    gui_check_listbox_creating = nullptr;
    gui_native_mark(mWidget);
    return mHandle;
  }
  void set_style(std::int32_t style) override {
    gui_native_update_style(mHandle, mWidget, kCheckListRows, std::size(kCheckListRows), style);
  }

 private:
  bool multiple() const override { return true; }
};

}  // namespace

std::unique_ptr<gui_check_listbox_impl> gui_make_check_listbox_native() {
  return std::make_unique<gui_check_listbox_native>();
}
