/*
 * Runs a combo box drawn on its own canvas: a line of UTF-8 text, an arrow button and a pop-up
 * whose list box holds the items. Handlers receive the box's address as key and pass events to its
 * members. Text positions are byte offsets, which clamp_positions puts back on character
 * boundaries after edits. Painting also records the character edges, the arrow's position and the
 * visible length, and later pointer and key events rely on them. The idle event blinks the caret
 * and closes a list that has lost the focus.
 */
#include "toolkit/custom/ComboBox.h"

#include <algorithm>

#include "platform/sys/Clock.h"
#include "platform/sys/Utf8.h"
#include "platform/ui/SystemValues.h"
#include "toolkit/Application.h"
#include "toolkit/Canvas.h"
#include "toolkit/Clipboard.h"
#include "toolkit/ListBox.h"
#include "toolkit/Popup.h"
#include "toolkit/ThemePainter.h"
#include "toolkit/custom/EventForwarder.h"

namespace {

// Toolkit key codes the field reads.
namespace key {
constexpr std::int32_t a = 1, c = 3, v = 22, x = 24, backspace = 71, del = 72, home = 105, end = 108, left = 109,
                       right = 110, up = 111, down = 112;
}
constexpr std::int32_t kShift = 1, kControl = 2;
constexpr std::int64_t kBlinkNanoseconds = 500'000'000;
// The list's greatest height in pixels; with rows 16 high, 25 of them fit.
constexpr std::int32_t kMaxDropDown = 400;
constexpr std::int32_t kListStyle = static_cast<std::int32_t>(0x80000200u);

gui_color CustomComboBoxSystem(platform::ui::SystemColor index) { return gui_color::from_system(static_cast<int>(index)); }

// The key must be the address of the gui_custom_combobox itself, as create registers it.
gui_custom_combobox* Of(std::intptr_t key) { return reinterpret_cast<gui_custom_combobox*>(key); }

class gui_custom_combobox_handler : public gui_event_handler {
 public:
  void on_mouse_down(gui_mouse_event& e, std::intptr_t k) override { Of(k)->pointer_down(e); }
  void on_mouse_up(gui_mouse_event& e, std::intptr_t k) override { Of(k)->pointer_up(e); }
  void on_mouse_drag(gui_mouse_event& e, std::intptr_t k) override { Of(k)->pointer_drag(e); }
  void on_mouse_move(gui_mouse_event& e, std::intptr_t k) override { Of(k)->pointer_move(e); }
  void on_mouse_enter(gui_mouse_event& e, std::intptr_t k) override { Of(k)->pointer_enter(e); }
  void on_mouse_leave(gui_mouse_event&, std::intptr_t k) override { Of(k)->pointer_leave(); }
  // The second press of a double click counts as a press, so quick clicks on the arrow keep
  // opening and closing the list.
  void on_double_click(gui_mouse_event& e, std::intptr_t k) override { Of(k)->pointer_down(e); }
  void on_key_down(gui_key_event& e, std::intptr_t k) override { Of(k)->key_down(e); }
  void on_char(gui_char_event& e, std::intptr_t k) override { Of(k)->typed(e); }
  void on_modifier_key(gui_key_event& e, std::intptr_t k) override { Of(k)->modifiers(e); }
  void on_paint(gui_paint_event& e, std::intptr_t k) override { Of(k)->paint(e); }
  void on_focus(gui_event&, std::intptr_t k) override { Of(k)->focus_gained(); }
  void on_blur(gui_event&, std::intptr_t k) override { Of(k)->focus_lost(); }
};

class gui_custom_combobox_list_handler : public gui_event_handler {
 public:
  void on_mouse_down(gui_mouse_event&, std::intptr_t k) override { Of(k)->list_pressed(); }
  void on_paint(gui_paint_event& e, std::intptr_t k) override { Of(k)->list_painted(e); }
};

class gui_custom_combobox_window_handler : public gui_event_handler {
 public:
  void on_resize(gui_size_event&, std::intptr_t k) override { Of(k)->window_changed(); }
  void on_move(gui_event&, std::intptr_t k) override { Of(k)->window_changed(); }
};

class gui_custom_combobox_idle_handler : public gui_event_handler {
 public:
  void on_idle(gui_event&, std::intptr_t k) override { Of(k)->idle(); }
};

// The pop-up takes no notice of its focus.
class gui_custom_combobox_popup_handler : public gui_event_handler {
 public:
  void on_focus(gui_event&, std::intptr_t) override {}
  void on_blur(gui_event&, std::intptr_t) override {}
};

gui_event_forwarder gCustomComboBoxForwarder;
gui_custom_combobox_handler gCustomComboBoxHandler;
gui_custom_combobox_list_handler gListHandler;
gui_custom_combobox_window_handler gWindowHandler;
gui_custom_combobox_idle_handler gIdleHandler;
gui_custom_combobox_popup_handler gPopupHandler;
// One point list for every paint of every box.
std::vector<gui_point> gArrow;

}  // namespace

gui_custom_combobox::gui_custom_combobox() = default;

gui_custom_combobox::~gui_custom_combobox() {
  // The window and the application can outlive the box, and their listeners carry its address as
  // key. They must be gone before the box is, or the next move or idle event would reach a
  // destroyed object.
  remove_window_listener();
  gui_application::instance()->remove_listener(&gIdleHandler, reinterpret_cast<std::intptr_t>(this));
  if (mCanvas) {
    mCanvas->set_parent(nullptr);
    mCanvas.reset();
  }
  mPopup.reset();
  mList.reset();
}

platform::ui::WindowHandle gui_custom_combobox::create(gui_widget* widget, std::int32_t style) {
  const auto key = reinterpret_cast<std::intptr_t>(this);
  mState = 0;
  // Not measured yet: paint uses a width of 16 until it has seen the font's height.
  mButtonWidth = -1;
  mFront = widget;
  mCanvas = std::make_unique<gui_canvas>();
  mLastToggle = platform::sys::SteadyNanoseconds();
  set_style(style);
  gCustomComboBoxForwarder.listen(*mCanvas, widget, &gCustomComboBoxHandler, this);
  // This size and the list's are placeholders; list_painted fits both to the items once the list
  // is painted.
  mPopup = std::make_unique<gui_popup>(0, 0, 100, 100, 0);
  mPopup->add_listener(&gPopupHandler, key, false, false);
  // The item methods go straight to this list, so create must come before them.
  mList = std::make_unique<gui_listbox>(kListStyle);
  mList->set_size({100, 100});
  mList->add_listener(&gListHandler, key, false, false);
  mPopup->add_child(mList.get(), 2, 1, true);
  gui_application::instance()->add_listener(&gIdleHandler, key, false, false);
  return mCanvas->get_handle();
}

void gui_custom_combobox::set_style(std::int32_t style) {
  mEditable = (style & gui_combobox_style::read_only) == 0;
  repaint();
}

// The width comes from a fixed sample, not from the items, and the sample's size is kept with the
// front widget until it is unset again. A sample of 32 by 16 gives 32 + 16 + 8 = 56 by 18. Without
// items the answer is 16 by 16.
gui_size gui_custom_combobox::get_best_size() {
  if (get_item_count() == 0) return {16, 16};
  gui_size& reference = mFront->native().best_size;
  if (reference == gui_unset_size) {
    reference = gui_application::instance()->measure_text(mFront->get_font(), "ABCD", 0);
  }
  const std::int32_t h = reference.y;
  return {reference.x + std::max(h, 16) + 8, h + 2};
}

void gui_custom_combobox::insert_item(const std::string& text, std::int32_t index) {
  mList->insert_item(text, index);
}
std::string gui_custom_combobox::get_item_text(std::int32_t index) { return mList->get_item_text(index); }
void gui_custom_combobox::set_item_text(const std::string& text, std::int32_t index) {
  mList->set_item_text(text, index);
}
void gui_custom_combobox::remove_item(std::int32_t index) { mList->remove_item(index); }
std::int32_t gui_custom_combobox::find_item(const std::string& text) { return mList->find_item(text); }
void gui_custom_combobox::set_items(gui_item_texts items) { mList->set_items(items); }
std::int32_t gui_custom_combobox::item_at(std::int32_t y) { return mList->item_at(y); }
std::int32_t gui_custom_combobox::get_item_count() { return mList->get_item_count(); }

// The text of the chosen item, not of the field: typing sets mSelected to -1, and this is then
// empty while mText holds what was typed.
std::string gui_custom_combobox::get_selected_text() {
  return mSelected < 0 ? std::string() : get_item_text(mSelected);
}

std::int32_t gui_custom_combobox::get_selected_items(std::vector<int>& items) {
  items.clear();
  if (mSelected != -1) items.push_back(mSelected);
  return static_cast<std::int32_t>(items.size());
}

// The GUI plug-in hears a choice in a drop-down list as on_change, as the
// native combo box reports it.
void gui_custom_combobox::select_item(std::int32_t index) {
  // Choosing the current item again raises nothing. An index outside the items is ignored as well,
  // so key_down can step past the last item without a check of its own.
  if (index < 0 || index >= get_item_count() || index == mSelected) return;
  mSelEnd = -1;
  mSelected = index;
  mText = get_item_text(index);
  if (mEditable) mCaret = length();
  clamp_positions();
  raise_change();
  repaint();
}

// There is at most one chosen item, so the index is not needed. The field keeps its text.
void gui_custom_combobox::deselect_item(std::int32_t) {
  mSelected = -1;
  mSelEnd = -1;
  repaint();
}

// Empties the field too, typed text included, without raising on_change. With no text left,
// clamp_positions puts the caret and the first visible character at 0.
void gui_custom_combobox::clear_items() {
  mList->clear_items();
  mSelected = -1;
  mText.clear();
  clamp_positions();
  repaint();
}

void gui_custom_combobox::style_changed() { mFront->copy_properties("listbox-", mList.get()); }

void gui_custom_combobox::set_text(const std::string& text) {
  // A read-only box takes its text from the items only.
  if (!mEditable) return;
  mSelEnd = -1;
  mText = text;
  clamp_positions();
  repaint();
  raise_change();
}

void gui_custom_combobox::repaint() {
  if (mCanvas) mCanvas->refresh(0, nullptr);
}

void gui_custom_combobox::raise_change() {
  gui_event event(mFront);
  gui_dispatch(event, &gui_event_handler::on_change);
}

// Steps over whole characters but takes and returns byte offsets, stopping at the start of the
// text. In "aé", 3 bytes long, one step back from 3 gives 1, and forward from 1 gives 3.
std::int32_t gui_custom_combobox::back(std::int32_t at, std::int32_t chars) const {
  auto to = static_cast<std::size_t>(std::clamp(at, 0, length()));
  for (; chars > 0 && to > 0; --chars) to = platform::sys::Utf8Previous(mText, to);
  return static_cast<std::int32_t>(to);
}

std::int32_t gui_custom_combobox::forward(std::int32_t at, std::int32_t chars) const {
  auto to = static_cast<std::size_t>(std::clamp(at, 0, length()));
  for (; chars > 0 && to < mText.size(); --chars) to = platform::sys::Utf8Next(mText, to);
  return static_cast<std::int32_t>(to);
}

// Must follow every change of mText, since the positions are used as indices into the text and the
// edges. The visible count depends on the first visible character and so comes after it. An anchor
// of -1 means no drag and is left as it is. The selection is not touched here; the code that cuts
// it out of the text limits it to the length.
void gui_custom_combobox::clamp_positions() {
  const auto onBoundary = [this](std::int32_t at) {
    return static_cast<std::int32_t>(platform::sys::Utf8Floor(mText, static_cast<std::size_t>(std::clamp(at, 0, length()))));
  };
  mCaret = onBoundary(mCaret);
  mFirstVisible = onBoundary(mFirstVisible);
  mVisibleCount = std::clamp(mVisibleCount, 0, length() - mFirstVisible);
  if (mAnchor > length()) mAnchor = onBoundary(mAnchor);
}

// Drop-down.

void gui_custom_combobox::open_list() {
  mPopup->show_at(true, mFront, nullptr);
  mOpen = true;
  // Listened to only while the list is open, so that moving or resizing the window closes it.
  add_window_listener();
}

void gui_custom_combobox::close_list() {
  mPopup->show(false, nullptr);
  mOpen = false;
  remove_window_listener();
}

// The window is searched for among the parents at the first opening and then remembered. If there
// is none the error is reported, and the list stays open without closing on a move.
void gui_custom_combobox::add_window_listener() {
  if (mWindowListened) return;
  if (!mWindow) {
    for (gui_widget* at = mFront->get_parent(); at; at = at->get_parent()) {
      if (at->get_type_id() == gui_type::window) {
        mWindow = at;
        break;
      }
    }
  }
  if (!mWindow) {
    gui_application::report_error("Combo box not part of a window. Should not be possible to get here");
    return;
  }
  mWindow->add_listener(&gWindowHandler, reinterpret_cast<std::intptr_t>(this), false, false);
  mWindowListened = true;
}

// The flag makes a second call harmless, which matters because both close_list and the destructor
// come here.
void gui_custom_combobox::remove_window_listener() {
  if (mWindowListened && mWindow) mWindow->remove_listener(&gWindowHandler, reinterpret_cast<std::intptr_t>(this));
  mWindowListened = false;
}

void gui_custom_combobox::choose_from_list() {
  std::vector<int> chosen;
  if (mList->get_selected_items(chosen) > 0) select_item(chosen.front());
}

// The choice is read before deselect_all clears it. The focus then returns to the front widget, so
// the keys reach the field again.
void gui_custom_combobox::list_pressed() {
  choose_from_list();
  close_list();
  mList->deselect_all();
  mFront->set_focus();
}

// Closes without choosing: what is marked in the list is dropped, not taken over.
void gui_custom_combobox::window_changed() {
  close_list();
  mList->deselect_all();
}

// The pop-up gets its size while the list is painted: as wide as the front widget and as high as
// its rows, so 5 items of 16 pixels need 80, and 30 items stop at 400 instead of 480.
void gui_custom_combobox::list_painted(gui_paint_event& event) {
  mList->set_font(mFront->get_font());
  std::int32_t h = 0;
  {
    // Done with the painter before the sizes change: they repaint the list.
    gui_theme_painter painter(event, mFront, gui_style::custom);
    h = painter.measure_text("M", 0).y;
  }
  if (h == 0) return;
  const gui_size wanted{mFront->get_client_size().x, std::min(get_item_count() * h, kMaxDropDown)};
  // Only a different size is applied. As applying one repaints the list, doing so every time would
  // never come to rest.
  if (mList->get_client_size() != wanted) {
    mPopup->apply_size(wanted, true);
    mList->apply_size(wanted, true);
  }
}

// Pointer.

void gui_custom_combobox::pointer_down(const gui_mouse_event& event) {
  if (event.button != 1 || mState == state_disabled) return;
  mSelEnd = -1;
  // Remembered because open_list and close_list change mOpen, and the caret below depends on how
  // the press found the list.
  const bool wasOpen = mOpen;
  const bool onArrow = event.position.x >= mArrowLeft;
  if (!wasOpen) {
    // In an editable box only the arrow opens the list, as a press on the text places the caret.
    if (!mEditable || onArrow) open_list();
  } else {
    close_list();
  }
  mAnchor = -1;
  if (!onArrow) {
    // A press that closes the list leaves the caret where it was.
    if (mEditable && !wasOpen) place_caret(event.position.x);
  } else {
    mState = state_pressed;
  }
  repaint();
}

void gui_custom_combobox::pointer_up(const gui_mouse_event& event) {
  if (mState == state_disabled) return;
  mAnchor = -1;
  if (event.button == 1) {
    mState = state_hover;
    repaint();
  }
}

void gui_custom_combobox::pointer_move(const gui_mouse_event& event) {
  mCanvas->set_cursor(mEditable && event.position.x < mArrowLeft ? 2 : 0);
}

void gui_custom_combobox::pointer_enter(const gui_mouse_event& event) {
  if (mState == state_disabled) return;
  mState = state_hover;
  repaint();
  if (mEditable && event.position.x < mArrowLeft) mCanvas->set_cursor(2);
}

void gui_custom_combobox::pointer_leave() {
  mCanvas->set_cursor(0);
  if (mState == state_disabled) return;
  mState = state_normal;
  repaint();
}

// Gives the character boundary nearest to x, in bytes. The text starts 2 pixels in, and a
// character is passed once x lies beyond its middle. With characters 8 wide and nothing scrolled,
// x 14 is 12 in the text, just the middle of the second one, and gives 1; x 15 gives 2.
std::int32_t gui_custom_combobox::index_under(std::int32_t x) const {
  const std::int32_t x2 = std::max(0, x - 2);
  std::int32_t i = mFirstVisible;
  // The edges date from the last paint, so they may be missing or too short for a text changed
  // since; the last known edge then stands in.
  const auto edge = [this](std::int32_t at) {
    return at < static_cast<std::int32_t>(mEdges.size()) ? mEdges[at] : (mEdges.empty() ? 0 : mEdges.back());
  };
  while (i < length()) {
    const std::int32_t next = forward(i, 1);
    if (edge(next) - (edge(next) - edge(i)) / 2 - edge(mFirstVisible) - x2 >= 0) break;
    i = next;
  }
  return i;
}

void gui_custom_combobox::place_caret(std::int32_t x) {
  const std::int32_t i = index_under(x);
  mCaret = i;
  mSelStart = i + 1;
  // The fixed end of a selection made by dragging; pointer_drag does nothing while it is -1.
  mAnchor = i;
}

void gui_custom_combobox::pointer_drag(const gui_mouse_event& event) {
  if (event.button != 1 || mAnchor < 0 || mState == state_disabled) return;
  const std::int32_t x2 = std::max(0, event.position.x - 2);
  const std::int32_t i = index_under(event.position.x);
  // At the left rim the text scrolls back 5 characters at a time; with the caret beyond the
  // visible part it scrolls on by 10.
  if (x2 < 2 && mFirstVisible > 0) {
    mFirstVisible = back(mFirstVisible, 5);
  } else if (mCaret - mFirstVisible > mVisibleCount) {
    mFirstVisible = forward(mFirstVisible, 10);
  }
  // The anchor may lie on either side of the pointer. Dragging from 5 back to 2 gives a start of 3
  // and an end of 5, which are the bytes 2 to 4.
  mSelEnd = std::max(mAnchor, i);
  mSelStart = std::min(mAnchor, i) + 1;
  mCaret = i;
  clamp_positions();
  repaint();
}

// Keys and characters.

std::string gui_custom_combobox::get_selected_characters() const {
  if (!has_text_selection()) return std::string();
  // mSelStart counts from 1 and mSelEnd is the last selected byte counted the same way, with -1
  // for no selection. In "hello" a start of 2 and an end of 4 give offset 1 and length 3, "ell".
  const std::int32_t from = std::clamp(mSelStart - 1, 0, length());
  return mText.substr(from, std::max(0, std::min(mSelEnd, length()) - from));
}

void gui_custom_combobox::delete_selection(bool silent) {
  if (!mEditable || !has_text_selection()) return;
  const std::int32_t from = std::clamp(mSelStart - 1, 0, length());
  const std::int32_t n = std::max(0, std::min(mSelEnd, length()) - from);
  // A caret at the selection's start stays, and one at its end moves back by the removed bytes.
  // After selecting all of "hello" with the caret at 2 this gives -3, which clamp_positions turns
  // into 0.
  if (from != mCaret && mCaret > 0) mCaret -= n;
  mText.erase(from, n);
  mSelEnd = -1;
  clamp_positions();
  if (!silent) raise_change();
}

void gui_custom_combobox::copy() {
  if (has_text_selection()) gui_clipboard_copy(get_selected_characters());
}

// The selection goes only once its text is on the clipboard.
void gui_custom_combobox::cut() {
  if (!mEditable || !has_text_selection()) return;
  if (!gui_clipboard_copy(get_selected_characters())) return;
  delete_selection(false);
}

// A clipboard without text changes nothing.
void gui_custom_combobox::paste() {
  if (!mEditable) return;
  const std::string clip = gui_clipboard_paste();
  std::string line;
  // The field has a single line, so line breaks are dropped: "ab", a break and "cd" become "abcd".
  for (char c : clip) {
    if (c != '\n' && c != '\r' && c != '\0') line += c;
  }
  if (line.empty()) return;
  // Silent, so that replacing a selection raises on_change once, after the new text is in.
  delete_selection(true);
  mText.insert(static_cast<std::size_t>(mCaret), line);
  mCaret += static_cast<std::int32_t>(line.size());
  clamp_positions();
  raise_change();
}

void gui_custom_combobox::move_left(std::int32_t modifiers) {
  // The step is in bytes, one character by default. With Control it first skips spaces and then
  // the word before them: in "one two" from 7, j stops at 6 and k at 3, so the step is 3 and the
  // caret lands on 4. The caller makes sure that the caret is above 0.
  std::int32_t s = mCaret - back(mCaret, 1);
  if (modifiers & kControl) {
    std::int32_t j = mCaret - 1;
    while (j >= 0 && mText[j] == ' ') --j;
    std::int32_t k = j;
    while (k >= 0 && mText[k] != ' ') --k;
    s = k < 0 ? mCaret : std::max(1, mCaret - k - 1);
  }
  std::int32_t caret = mCaret - s;
  if (!(modifiers & kShift)) {
    if (has_text_selection()) {
      // From the selection's first character; a word step counts from there.
      caret = (modifiers & kControl) ? mSelStart - s : mSelStart - 1;
      mSelEnd = -1;
    }
  } else if (!has_text_selection()) {
    mSelEnd = mCaret;
    mSelStart = mCaret - s + 1;
  } else if (mSelStart == mCaret + 1) {
    // The caret is at the selection's left end, so the selection grows to the left. In the other
    // case it is at the right end and the selection shrinks from there.
    mSelStart -= s;
  } else {
    mSelEnd = std::max(-1, mSelEnd - s);
  }
  mCaret = caret;
  // Goes back 10 characters more than needed, so the text before the caret shows and not every
  // further step scrolls.
  if (mCaret < mFirstVisible) mFirstVisible = back(mFirstVisible - s, 10);
  clamp_positions();
}

void gui_custom_combobox::move_right(std::int32_t modifiers) {
  if (mCaret >= length()) {
    if (!(modifiers & kShift)) mSelEnd = -1;
    return;
  }
  std::int32_t s = forward(mCaret, 1) - mCaret;
  if ((modifiers & kControl) && mCaret + 1 < length()) {
    // Skips the rest of the word and the spaces after it: in "one two" from 0, i stops at 3 and
    // then at 4, the start of the next word.
    std::int32_t i = mCaret + 1;
    while (i < length() && mText[i] != ' ') ++i;
    while (i < length() && mText[i] == ' ') ++i;
    s = i - mCaret;
  }
  std::int32_t caret = mCaret + s;
  if (!(modifiers & kShift)) {
    if (has_text_selection()) {
      const std::int32_t end = std::min(mSelEnd, length());
      caret = (modifiers & kControl) ? end - 1 + s : end;
      mSelEnd = -1;
    }
  } else if (!has_text_selection()) {
    mSelStart = mCaret + 1;
    mSelEnd = mCaret + s;
  } else if (mSelStart == mCaret + 1) {
    // The mirror image of move_left: with the caret at the left end the selection shrinks,
    // otherwise it grows at the right.
    mSelStart += s;
  } else {
    mSelEnd += s;
  }
  mCaret = caret;
  if (mOverflows) {
    // Up to 10 characters of extra scrolling, but no more than is still hidden: of 35 bytes with
    // the first 30 visible, 5.
    const std::int32_t more = std::min(10, length() - mVisibleCount - mFirstVisible);
    mFirstVisible = std::min(length(), forward(mFirstVisible + s, std::max(0, more)));
  }
  clamp_positions();
}

void gui_custom_combobox::key_down(const gui_key_event& event) {
  const std::int32_t m = event.modifiers;
  const bool control = (m & kControl) != 0;
  const bool shift = (m & kShift) != 0;
  switch (event.code) {
    case key::a:
      if (control) {
        // Selects all without moving the caret. This works in a read-only box too, so its text can
        // be copied.
        mSelStart = 1;
        mSelEnd = length();
      }
      break;
    case key::c:
      if (control) copy();
      break;
    case key::v:
      if (control) paste();
      break;
    case key::x:
      if (control) cut();
      break;
    case key::backspace:
      if (has_text_selection()) {
        delete_selection(false);
      } else if (mEditable && mCaret >= 1) {
        // Removes a whole character, which may be several bytes; cutting one byte would leave
        // broken UTF-8.
        const std::int32_t from = back(mCaret, 1);
        mText.erase(from, mCaret - from);
        mCaret = from;
        mFirstVisible = back(mFirstVisible, 1);
        // The edited text is no longer that of the chosen item, and choosing the same item again
        // must be able to restore it.
        mSelected = -1;
        clamp_positions();
        raise_change();
      }
      break;
    case key::del:
      if (has_text_selection()) {
        delete_selection(false);
      } else if (mEditable && mCaret < length()) {
        mText.erase(mCaret, forward(mCaret, 1) - mCaret);
        mSelected = -1;
        clamp_positions();
        raise_change();
      }
      break;
    case key::home:
      if (!mEditable) break;
      if (!shift) {
        mSelEnd = -1;
      } else {
        // An existing selection keeps its end; otherwise the caret's old place becomes the end.
        if (!has_text_selection()) mSelEnd = mCaret;
        mSelStart = 1;
      }
      mCaret = 0;
      clamp_positions();
      break;
    case key::end:
      if (!mEditable) break;
      if (!shift) {
        mSelEnd = -1;
      } else {
        if (!has_text_selection()) mSelStart = mCaret + 1;
        mSelEnd = length();
      }
      mCaret = length();
      break;
    case key::left:
      if (mEditable && mCaret > 0) move_left(m);
      break;
    case key::right:
      if (mEditable) move_right(m);
      break;
    case key::up:
    case key::down: {
      const std::int32_t d = event.code == key::up ? -1 : 1;
      std::int32_t i = 0;
      // With no item or the first one chosen, the step starts from the item that matches the
      // field's text: if typed text equals item 2, Down chooses 3. A result below 1 becomes item
      // 0.
      if (mSelected < 1) {
        i = find_item(mText) + d;
        if (i < 1) i = 0;
      } else {
        i = mSelected + d;
      }
      select_item(i);
      break;
    }
    default:
      break;
  }
  repaint();
}

void gui_custom_combobox::insert_text(const std::string& bytes) {
  delete_selection(true);
  mText.insert(static_cast<std::size_t>(mCaret), bytes);
  mCaret += static_cast<std::int32_t>(bytes.size());
  // The last paint found the caret at the end of a full field, so the text scrolls by one
  // character to keep it in view.
  if (mOverflows) mFirstVisible = forward(mFirstVisible, 1);
  mSelected = -1;
  clamp_positions();
  raise_change();
  repaint();
}

// A character is stored as its UTF-8 bytes.
void gui_custom_combobox::typed(const gui_char_event& event) {
  // With Control held the letters are shortcuts, which key_down handles.
  if (!mEditable || mControlHeld) return;
  const std::int32_t c = event.character;
  // Backspace is handled in key_down, line breaks do not belong in a single line, and surrogates
  // and values above 0x10FFFF are not characters that UTF-8 can encode.
  if (c == 8 || c == 10 || c == 13 || c <= 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return;
  std::string bytes;
  platform::sys::AppendUtf8(bytes, static_cast<std::uint32_t>(c));
  insert_text(bytes);
}

// Focus and the idle step.

void gui_custom_combobox::focus_gained() {
  mFocused = true;
  // The caret shows at once and for a full interval, wherever the blinking had stopped.
  mCaretVisible = true;
  mLastToggle = platform::sys::SteadyNanoseconds();
  repaint();
}

void gui_custom_combobox::focus_lost() {
  mSelEnd = -1;
  mFocused = false;
  repaint();
}

void gui_custom_combobox::idle() {
  const bool was = mCaretVisible;
  const std::int64_t now = platform::sys::SteadyNanoseconds();
  if (mFocused && mEditable) {
    if (now - mLastToggle >= kBlinkNanoseconds) {
      mCaretVisible = !mCaretVisible;
      mLastToggle = now;
    }
  } else {
    mCaretVisible = false;
    mLastToggle = now;
  }
  // Idle events come often, so only a real change of the caret repaints.
  if (was != mCaretVisible) repaint();
  // Losing the focus to the pop-up or its list does not close it. When the focus is anywhere else,
  // the item marked in the list is taken over before closing.
  if (mOpen && !mFocused && !mPopup->has_focus() && !mList->has_focus()) {
    choose_from_list();
    close_list();
  }
}

// Painting.

// One pass: each character measured once, its advance added to the left
// edge it shares with its continuation bytes. The layer lays text out per
// character with whole-pixel advances and no kerning, so the sums are the
// prefix widths.
void gui_custom_combobox::build_edges(gui_theme_painter& painter) {
  const std::size_t n = mText.size();
  // The vector only grows, so entries beyond the current length are left from longer texts and
  // must not be read.
  if (mEdges.size() < n + 1) mEdges.resize(n + 1);
  mEdges[0] = 0;
  std::size_t at = 0;
  while (at < n) {
    // At least one byte is taken even if none can be decoded; otherwise malformed text would keep
    // the loop from ending.
    const std::size_t bytes = std::max<std::size_t>(platform::sys::DecodeUtf8(mText, at), 1);
    const std::int32_t advance = painter.measure_text(mText.substr(at, bytes), 0).x;
    // With characters 8 wide, "aé" gets the edges 0, 8, 8 and 16, so an offset inside a character
    // has that character's left edge.
    for (std::size_t k = 1; k < bytes; ++k) mEdges[at + k] = mEdges[at];
    mEdges[at + bytes] = mEdges[at] + advance;
    at += bytes;
  }
}

void gui_custom_combobox::paint(gui_paint_event& event) {
  clamp_positions();
  const gui_property_map style = mFront->get_properties();
  const bool lit = mState == state_hover || mState == state_pressed;
  const gui_color text = mState == state_disabled
                             ? gui_style::get_color(style, "disabled-text-color", CustomComboBoxSystem(platform::ui::SystemColor::GrayText))
                             : gui_style::get_color(style, "text-color", CustomComboBoxSystem(platform::ui::SystemColor::ButtonText));
  // The colour named for the disabled state also serves the normal one; the other is used only
  // under the pointer or pressed.
  const gui_color border = gui_style::get_color(style, lit ? "border-color" : "disabled-border-color",
                                                CustomComboBoxSystem(platform::ui::SystemColor::ButtonShadow));
  const gui_color background = gui_style::get_color(style, "background-color", gui_color(255, 255, 255, 255));
  const gui_color arrow = gui_style::get_color(style, "arrow-color", gui_color(0, 0, 0, 255));

  gui_theme_painter painter(event, mFront, gui_style::custom);
  const gui_size size = painter.get_size();
  const std::int32_t w = size.x;
  const std::int32_t h = size.y;
  painter.draw_rectangle({0, 0, w, h}, {border, background, true, 1});
  // In a width of 100 with a button of 20, the arrow begins at 79 and the text area is 76 wide.
  // pointer_down compares with mArrowLeft as the last paint left it.
  const std::int32_t bw = std::max(mButtonWidth, 16);
  const gui_rect box{w - bw - 1, 1, bw, h - 2};
  mArrowLeft = w - bw - 1;
  const std::int32_t d = bw / 5;
  const std::int32_t cx = box.x + box.width / 2;
  const std::int32_t cy = box.y + box.height / 2;
  gArrow.clear();
  gArrow.push_back({cx, cy + d});
  gArrow.push_back({cx - d, cy - d});
  gArrow.push_back({cx + d, cy - d});
  painter.draw_button(box, mState);
  painter.draw_polygon(gArrow, {arrow, arrow, true, 1});

  const gui_rect area{2, 2, w - 4 - bw, h - 4};
  // Has to run before mEdges is read below, as the text may have changed since the last paint.
  build_edges(painter);
  const gui_size letter = painter.measure_text("M", 0);

  const std::int32_t base = mEdges[mFirstVisible];
  std::int32_t count = 0;
  std::int32_t lightFrom = -1;
  std::int32_t lightWidth = 0;
  bool overflow = false;
  std::int32_t i = mFirstVisible;
  while (i < length()) {
    const std::int32_t next = forward(i, 1);
    // A character that would be cut off at the right is not drawn at all and ends the visible
    // part.
    if (mEdges[next] - base > area.width) {
      overflow = true;
      break;
    }
    count += next - i;
    // i + 1 is the character's position counted from 1, like the selection's ends. The selected
    // characters lie side by side, so one start and a summed width describe them.
    if (mSelStart <= i + 1 && i + 1 <= mSelEnd) {
      if (lightFrom < 0) lightFrom = mEdges[i];
      lightWidth += mEdges[next] - mEdges[i];
    }
    i = next;
  }
  // Text that still fits counts as overflowing once there is no room for another "M" and 2 pixels,
  // so scrolling starts in time: 66 + 10 + 2 reaches an area of 76.
  if (i >= length()) overflow = mEdges[length()] - base + letter.x + 2 >= area.width;
  // Drawn before the text, which would otherwise be covered.
  if (lightFrom >= 0) painter.fill_selection({area.x + lightFrom - base, area.y, lightWidth, letter.y});
  painter.draw_text(area, mText.substr(mFirstVisible, count), {text, text, false, 1}, gui_text_align::simple, false);
  // Set only with the caret at the end of the visible part; move_right and insert_text scroll when
  // it is set.
  mOverflows = overflow && mCaret - mFirstVisible >= count - 1;
  mVisibleCount = count;
  if (mCaretVisible) {
    const std::int32_t cw = mEdges[std::min(mCaret, mFirstVisible + count)] - base;
    painter.draw_line({cw + 2, 0}, {cw + 2, letter.y}, {arrow, arrow, false, 1});
  }
  // The button's width follows the font's height, known only now. One more paint uses it, and
  // since the values then agree, no further one is asked for.
  if (mButtonWidth != letter.y + 4) {
    mButtonWidth = letter.y + 4;
    repaint();
  }
}

// The box is usable only after create, which makes its canvas, pop-up and list.
std::unique_ptr<gui_combobox_impl> gui_make_combobox_custom() { return std::make_unique<gui_custom_combobox>(); }
