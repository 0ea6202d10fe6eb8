// The list box: UTF-8 items with single, multiple or extended selection, the
// pointer, the keys and the wheel, an own scroll bar, and owner drawing
// through the window the list was created under. Only the user's selection
// changes are notified; the typed operations never are.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "platform/gdi/Text.h"
#include "platform/ui/Input.h"
#include "platform/ui/Key.h"
#include "platform/ui/controls/ChunkedSequence.h"
#include "platform/ui/controls/ControlBase.h"
#include "platform/ui/controls/ControlProcedures.h"
#include "platform/ui/controls/Controls.h"

namespace platform::ui {

namespace controls {
namespace {

constexpr Dip kTextLeft{2};  // the text's start within its item

// Single keeps at most one item selected. Multiple toggles items one by one. Extended adds ranges
// that grow from the anchor.
enum class Mode { Single, Multiple, Extended };

// The state behind one list box. Handle turns messages into changes of the selection, the focus
// item or the top item, Paint draws from these fields, and the typed functions at the end of the
// file edit the same fields directly. Item positions are plain indexes, so a change of the items
// has to bring them back into range.
struct ListBoxState : ControlState {
  static constexpr const char* kClass = kListBoxClass;
  void Paint(WindowHandle window) override;
  LResult Handle(WindowHandle window, Message message, WParam wParam, LParam lParam) override;
  bool HostsParts() const override { return true; }
  // Brings the selection flags, the focus item and the anchor back in line with the items after a
  // change.
  void Settle();
  int Count() const { return static_cast<int>(items.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }

  // Chunked: a sorted fill inserts in the middle item by item.
  ChunkedSequence<std::string> items;
  // Holds 1 for a selected item and 0 otherwise, under the same index as its text. Inserts and
  // deletes must touch both sequences alike, or the flags slide onto other items.
  ChunkedSequence<char> selected;  // one per item
  // The item that carries the focus mark and from which the keys move in the multiple and extended
  // modes; 0 in an empty list.
  int focusItem = 0;
  // The fixed end of a Shift range in extended mode. Shift presses and drags leave it in place, so
  // the range can grow and shrink around it.
  int anchor = 0;
  // Index of the first item shown. It may be out of range for a while after a change of the items;
  // ClampTop corrects it at the next paint.
  int top = 0;
  int measuredHeight = 0;  // owner-drawn: the creation parent's answer
  // True from a button press until the release, or until a move arrives without the left button;
  // moves are ignored otherwise.
  bool tracking = false;
  int wheelRest = 0;
  OwnScrollBar bar;
};

ListBoxState* ListOf(WindowHandle window) { return ControlOf<ListBoxState>(window); }

bool Has(WindowHandle list, std::uint32_t style) { return (GetWindowStyle(list) & style) != 0; }
bool IsOwnerDrawn(WindowHandle list) { return Has(list, ListBoxStyle::OwnerDrawFixed); }

// Extended wins when both style bits are set.
Mode ModeOf(WindowHandle list) {
  if (Has(list, ListBoxStyle::ExtendedSelection)) return Mode::Extended;
  return Has(list, ListBoxStyle::MultipleSelection) ? Mode::Multiple : Mode::Single;
}

// Items without a flag get 0. Deleting the last of three items while it has the focus moves the
// focus from 2 to 1; in an empty list both indexes become 0, because the upper bound is kept from
// falling to -1.
void ListBoxState::Settle() {
  selected.resize(items.size(), 0);
  focusItem = std::clamp(focusItem, 0, std::max(0, Count() - 1));
  anchor = std::clamp(anchor, 0, std::max(0, Count() - 1));
}

// The answer is at least 1, which the callers that divide by it rely on. Until the creation parent
// has answered, an owner-drawn list uses the font's height as well.
int ItemHeight(WindowHandle list, const ListBoxState& s) {
  if (IsOwnerDrawn(list) && s.measuredHeight > 0) return s.measuredHeight;
  FontContext measure(list);
  return std::max(1, gdi::GetTextMetrics(measure.Context()).height);
}

Rect Inner(WindowHandle list) {
  Rect inner = GetClientRect(list);
  if (Has(list, Style::Border)) inner = {inner.left + 1, inner.top + 1, inner.right - 1, inner.bottom - 1};
  return inner;
}

// Whole items in view.
int PageOf(WindowHandle list, const ListBoxState& s) { return std::max(1, Inner(list).Height() / ItemHeight(list, s)); }

// The page comes from Inner, not from ItemsArea: ItemsArea itself asks HasBar, so using it here
// would recurse without end. DisableNoScroll keeps the bar even when the items all fit.
bool HasBar(WindowHandle list, const ListBoxState& s) {
  return Has(list, Style::VerticalScroll) && (Has(list, ListBoxStyle::DisableNoScroll) || s.Count() > PageOf(list, s));
}

Rect ItemsArea(WindowHandle list, const ListBoxState& s) {
  Rect area = Inner(list);
  // A list narrower than the bar gets an empty area instead of one with a negative width.
  if (HasBar(list, s)) area.right = std::max(area.left, area.right - ScrollBarWidth());
  return area;
}

Rect ItemRect(WindowHandle list, const ListBoxState& s, int index) {
  const Rect area = ItemsArea(list, s);
  const int height = ItemHeight(list, s);
  // Counted from the top item: with top 3 and height 16, item 5 starts 32 pixels below the area's
  // top, and item 2 lies 16 pixels above it.
  const int top = area.top + (index - s.top) * height;
  return {area.left, top, area.right, top + height};
}

void ClampTop(WindowHandle list, ListBoxState& s) {
  // The last page stays full: 20 items with a page of 8 allow a top of 12 at most. When the items
  // fit on one page, the top is 0.
  s.top = std::clamp(s.top, 0, std::max(0, s.Count() - PageOf(list, s)));
}

// Scrolls the item into view.
void ShowItem(WindowHandle list, ListBoxState& s, int index) {
  const int page = PageOf(list, s);
  if (index < s.top) s.top = index;
  // Scrolls just far enough for the item to become the last whole one: item 10 with a page of 8
  // gives top 3, showing items 3 to 10.
  if (index >= s.top + page) s.top = index - page + 1;
  ClampTop(list, s);
}

// Draws one item (index -1: the empty list's focus) on the context, or has
// the creation parent draw it.
void DrawItem(WindowHandle list, const ListBoxState& s, DeviceContext* dc, int index, std::uint32_t action) {
  // The empty list has no item to measure from, so its focus mark goes where item 0 would be.
  const Rect rect = ItemRect(list, s, index < 0 ? 0 : index);
  const bool disabled = !IsWindowEnabled(list);
  std::uint32_t state = 0;
  if (index >= 0 && s.selected[static_cast<std::size_t>(index)]) state |= DrawItemState::Selected;
  if (s.focused && (index < 0 || index == s.focusItem)) state |= DrawItemState::Focus;
  if (disabled) state |= DrawItemState::Disabled;
  // A copy, so that narrowing the clip to this item leaves the caller's context ready for the next
  // one.
  DeviceContext item = *dc;
  // The rectangles are in client coordinates while the context's clip includes its origin, hence
  // the offset before the two are intersected. Owner drawing is held to the item's visible part
  // this way too.
  item.clip = dc->clip.Intersect(rect.Intersect(ItemsArea(list, s)).Offset(dc->origin.x, dc->origin.y));
  if (IsOwnerDrawn(list)) {
    const WindowHandle target = CreationParent(list);
    if (target == kNoWindow) return;
    // The info and the copied context live on this stack frame. SendMessage returns only after the
    // message is handled, so they outlast the drawing, but the receiver must not keep the
    // pointers.
    DrawItemInfo info{OwnerDrawKind::ListBox, GetControlId(list), index, action, state, list, &item, rect};
    SendMessage(target, Message::DrawItem, GetControlId(list), reinterpret_cast<LParam>(&info));
    return;
  }
  if (index >= 0) {
    const bool chosen = state & DrawItemState::Selected;
    gdi::FillRect(&item, rect,
                  gdi::GetSystemColorBrush(static_cast<int>(chosen ? SystemColor::Highlight : SystemColor::Window)));
    gdi::SetBackgroundMode(&item, gdi::BackgroundMode::Transparent);
    gdi::SetTextColor(&item, SystemColorRef(disabled ? SystemColor::GrayText
                                            : chosen ? SystemColor::HighlightText
                                                     : SystemColor::WindowText));
    Rect text{rect.left + kTextLeft, rect.top, rect.right, rect.bottom};
    gdi::DrawText(&item, s.items[static_cast<std::size_t>(index)], &text, gdi::TextFormat::FontLine);
  }
  if (state & DrawItemState::Focus) DrawFocusMark(&item, rect);
}

void ListBoxState::Paint(WindowHandle list) {
  // Must come before the bar is placed and the items are drawn, as both use top and a deletion may
  // have left it too large.
  ClampTop(list, *this);
  const Rect inner = Inner(list);
  // The bar's range ends at the last index, not at the count.
  bar.Place(list, inner, HasBar(list, *this), Count() - 1, PageOf(list, *this), top);
  ControlPaint paint(list);
  DeviceContext* dc = paint.Context();
  if (!dc) return;
  const Rect client = paint.Client();
  gdi::FillRect(dc, client, gdi::GetSystemColorBrush(static_cast<int>(SystemColor::Window)));
  if (Has(list, Style::Border)) DrawFrame(dc, client, SystemColor::DarkShadow3D, SystemColor::DarkShadow3D);
  const Rect area = ItemsArea(list, *this);
  // Runs until an item would start below the area, so a partly visible last item is drawn too.
  for (int i = top; i < Count() && ItemRect(list, *this, i).top < area.bottom; ++i) {
    DrawItem(list, *this, dc, i, DrawItemAction::DrawEntire);
  }
  if (items.empty() && focused) DrawItem(list, *this, dc, -1, DrawItemAction::DrawEntire);
}

// Draws the items at once, outside a paint (a selection change): only
// these items, with that action.
void RedrawItems(WindowHandle list, const ListBoxState& s, const std::vector<int>& indexes) {
  // With redraw off or the window hidden nothing is drawn here; the state is already updated, and
  // a later paint shows it.
  if (!s.redraw || !IsWindowVisible(list) || indexes.empty()) return;
  DeviceContext* dc = gdi::GetDC(list);
  if (!dc) return;
  // This context does not come from ControlPaint, so the control's font is selected by hand and
  // the old one put back before the release.
  const gdi::ObjectHandle old = SelectControlFont(dc, list);
  const int page = PageOf(list, s);
  for (int index : indexes) {
    // One index past the page is let through, because a partly visible item may follow the last
    // whole one. DrawItem clips it.
    if (index >= s.top && index <= s.top + page) DrawItem(list, s, dc, index, DrawItemAction::Select);
  }
  if (old != gdi::kSelectFailed) gdi::SelectObject(dc, old);
  gdi::ReleaseDC(list, dc);
}

// Applies a new selection and focus item the user made: redraws the items
// that changed and notifies when the selection did.
void UserChange(WindowHandle list, ListBoxState& s, std::vector<char> selected, int focusItem) {
  std::vector<int> changed;
  bool selectionChanged = false;
  for (int i = 0; i < s.Count(); ++i) {
    const auto at = static_cast<std::size_t>(i);
    const bool selection = selected[at] != s.selected[at];
    // True only for the item that loses the focus mark and the one that gains it: moving from 2 to
    // 5 marks 2 and 5. Without the keyboard focus no mark is shown, so nothing needs redrawing for
    // it.
    const bool focus = s.focused && (i == focusItem) != (i == s.focusItem);
    selectionChanged = selectionChanged || selection;
    if (selection || focus) changed.push_back(i);
  }
  s.selected = std::move(selected);
  s.focusItem = focusItem;
  const int oldTop = s.top;
  ShowItem(list, s, focusItem);
  // After a scroll the shown items have all moved, so redrawing just the changed ones would leave
  // old rows on the screen.
  if (s.top != oldTop) {
    Repaint(list);
  } else {
    RedrawItems(list, s, changed);
  }
  // Sent after the state is stored, so a parent that reads the selection while handling it gets
  // the new one. A move of the focus alone sends nothing.
  if (selectionChanged && Has(list, ListBoxStyle::Notify)) NotifyCreationParent(list, kListBoxSelectionChange);
}

// An invalid index such as -1 gives flags that are all clear, which the range selections use as
// their empty start.
std::vector<char> Only(const ListBoxState& s, int index) {
  std::vector<char> selected(s.items.size(), 0);
  if (s.Valid(index)) selected[static_cast<std::size_t>(index)] = 1;
  return selected;
}

// Adds to the flags passed in, with both ends included and in either order: from 6 to 3 sets 3, 4,
// 5 and 6.
std::vector<char> Range(const ListBoxState& s, std::vector<char> selected, int from, int to) {
  for (int i = std::min(from, to); i <= std::max(from, to); ++i) {
    if (s.Valid(i)) selected[static_cast<std::size_t>(i)] = 1;
  }
  return selected;
}

std::vector<char> Toggled(const ListBoxState& s, int index) {
  std::vector<char> selected = s.selected.ToVector();
  if (s.Valid(index)) selected[static_cast<std::size_t>(index)] ^= 1;
  return selected;
}

// The item at the point, or the nearest one shown.
int ItemAt(WindowHandle list, const ListBoxState& s, Point point) {
  const Rect area = ItemsArea(list, s);
  const int height = ItemHeight(list, s);
  const int offset = point.y - area.top;
  // A point above the area is handled apart, since integer division rounds toward zero and -5 / 16
  // would give the top item's row, not the one before it.
  const int index = s.top + (offset < 0 ? -1 : offset / height);
  // Rounds up so that a partly visible item counts: height 50 with items of 16 shows 4 rows, so
  // the last is top + 3.
  const int lastShown = s.top + std::max(0, (area.Height() + height - 1) / height - 1);
  // The inner max keeps the upper bound from dropping below top, which std::clamp requires; an
  // empty list gives top.
  return std::clamp(index, s.top, std::max(s.top, std::min(s.Count() - 1, lastShown)));
}

// A press, or a drag to another item, at the point.
void Pointer(WindowHandle list, ListBoxState& s, Point point, WParam keys, bool press) {
  if (s.items.empty()) return;
  const int index = ItemAt(list, s, point);
  switch (ModeOf(list)) {
    case Mode::Single:
      // A drag carries the selection along from item to item.
      UserChange(list, s, Only(s, index), index);
      return;
    case Mode::Multiple:
      // Only the press toggles; a drag would otherwise flip the items it crosses.
      if (press) UserChange(list, s, Toggled(s, index), index);
      return;
    case Mode::Extended:
      // Control alone toggles the item and makes it the start of later ranges.
      if (press && (keys & MouseKey::Control) && !(keys & MouseKey::Shift)) {
        s.anchor = index;
        UserChange(list, s, Toggled(s, index), index);
      } else if (press && !(keys & MouseKey::Shift)) {
        s.anchor = index;
        UserChange(list, s, Only(s, index), index);
      } else {
        // Reached by a Shift press and by any drag. The range is rebuilt from the anchor each
        // time, so with anchor 3 a drag to 6 and back to 5 leaves 3 to 5 selected. With Control
        // the existing selection is kept and the range added, so items passed over stay selected.
        const std::vector<char> from = (keys & MouseKey::Control) ? s.selected.ToVector() : Only(s, -1);
        UserChange(list, s, Range(s, from, s.anchor, index), index);
      }
      return;
  }
}

// Gives the raw target of a key, which may lie outside the list; KeyDown clamps it. Up on item 0
// yields -1, so INT_MIN rather than -1 stands for a key that does not move.
int KeyTarget(WindowHandle list, const ListBoxState& s, int key) {
  const int page = PageOf(list, s);
  const int selection = ModeOf(list) == Mode::Single ? GetListBoxCurrentSelection(list) : s.focusItem;
  // Without a selection the first key selects the focus item.
  const bool none = selection < 0;
  const int from = none ? s.focusItem : selection;
  switch (key) {
    case Key::Up:
      return none ? from : from - 1;
    case Key::Down:
      return none ? from : from + 1;
    case Key::PageUp:
      // A page step is one item short of the page, so one item stays in view as a link; a page of
      // 1 still moves by 1.
      return none ? from : from - std::max(1, page - 1);
    case Key::PageDown:
      return none ? from : from + std::max(1, page - 1);
    case Key::Home:
      return 0;
    case Key::End:
      return s.Count() - 1;
    default:
      return INT_MIN;
  }
}

// False means the key was not used, and Handle then passes it to the default procedure.
bool KeyDown(WindowHandle list, ListBoxState& s, int key) {
  if (s.items.empty()) return false;
  const Mode mode = ModeOf(list);
  if (key == Key::Space && mode != Mode::Single) {
    UserChange(list, s, Toggled(s, s.focusItem), s.focusItem);
    return true;
  }
  const int target = KeyTarget(list, s, key);
  if (target == INT_MIN) return false;
  const int index = std::clamp(target, 0, s.Count() - 1);
  if (mode == Mode::Single) {
    UserChange(list, s, Only(s, index), index);
  } else if (mode == Mode::Extended && (GetKeyState(Key::Shift) & KeyHeld)) {
    // Shift replaces the selection with the range from the anchor to the target, and the anchor
    // stays for the next key.
    UserChange(list, s, Range(s, Only(s, -1), s.anchor, index), index);
  } else {
    if (mode == Mode::Extended) s.anchor = index;
    UserChange(list, s, s.selected.ToVector(), index);
  }
  return true;
}

void Measure(WindowHandle list, ListBoxState& s) {
  const WindowHandle target = CreationParent(list);
  if (target == kNoWindow) return;
  // The height is preset to the font's, since measuredHeight is still 0 here. A parent that leaves
  // the field alone thus gets the default.
  MeasureItemInfo info{OwnerDrawKind::ListBox, GetControlId(list), 0, Inner(list).Width(), ItemHeight(list, s)};
  SendMessage(target, Message::MeasureItem, GetControlId(list), reinterpret_cast<LParam>(&info));
  // A zero or negative answer becomes 1, so the height counts as measured and can be divided by.
  s.measuredHeight = std::max(1, info.itemHeight);
}

}  // namespace

LResult ListBoxState::Handle(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  switch (message) {
    case Message::Create:
      // An owner-drawn list learns its item height before the create call returns.
      if (IsOwnerDrawn(window)) Measure(window, *this);
      return 0;
    case Message::LeftButtonDown:
    case Message::LeftButtonDoubleClick:
      SetFocus(window);
      // Capture brings the moves and the release here even when the pointer leaves the window, so
      // a drag goes on outside it.
      SetCapture(window);
      tracking = true;
      Pointer(window, *this, PointOf(lParam), wParam, true);
      return 0;
    case Message::MouseMove:
      if (!tracking) return 0;
      // The release went elsewhere, so the drag ends here instead of following a pointer with no
      // button down.
      if (!(wParam & MouseKey::Left)) {
        tracking = false;
        return 0;
      }
      // The focus item is the last one the pointer reached, so moves within one item do no work.
      if (ItemAt(window, *this, PointOf(lParam)) != focusItem) Pointer(window, *this, PointOf(lParam), wParam, false);
      return 0;
    case Message::LeftButtonUp:
      tracking = false;
      if (GetCapture() == window) ReleaseCapture();
      return 0;
    case Message::KeyDown:
      return KeyDown(window, *this, static_cast<int>(wParam)) ? 0
                                                              : DefaultWindowProcedure(window, message, wParam, lParam);
    case Message::MouseWheel: {
      // The wheel changes only the top item; the selection and the focus stay, even when they
      // scroll out of view.
      top -= WheelLines(wheelRest, wParam);
      ClampTop(window, *this);
      Repaint(window);
      return 0;
    }
    case Message::VerticalScroll:
      top = ScrolledTo(wParam, lParam, top, PageOf(window, *this));
      ClampTop(window, *this);
      Repaint(window);
      return 0;
    default:
      return DefaultWindowProcedure(window, message, wParam, lParam);
  }
}

LResult ListBoxProcedure(WindowHandle window, Message message, WParam wParam, LParam lParam) {
  return ControlProcedure<ListBoxState>(window, message, wParam, lParam);
}

}  // namespace controls

using List = controls::ListBoxState;

namespace {

// A change of the items: -1 when the list or the index is bad, else the change's answer.
template <class Change> int ChangeItems(WindowHandle list, Change change) {
  List* s = controls::ListOf(list);
  if (!s) return kListBoxError;
  const int answer = change(*s);
  if (answer == kListBoxError) return answer;
  s->Settle();
  controls::Repaint(list);
  return answer;
}

// A reading of one item: -1 when the list or the index is bad.
template <class Read> int ReadItem(WindowHandle list, int index, Read read) {
  List* s = controls::ListOf(list);
  return s && s->Valid(index) ? read(*s, static_cast<std::size_t>(index)) : kListBoxError;
}

// An operation of one selection mode: -1 on a list of the other.
template <class Operation> int InMode(WindowHandle list, bool single, Operation operation) {
  List* s = controls::ListOf(list);
  if (!s || (controls::ModeOf(list) == controls::Mode::Single) != single) return kListBoxError;
  return operation(*s);
}

// index from 0 to the count.
int InsertAt(List& s, int index, std::string_view text) {
  const auto at = static_cast<std::size_t>(index);
  s.items.insert(at, std::string(text));
  s.selected.insert(at, 0);
  // Keeps the focus on the same item: inserting at 2 moves a focus of 4 to 5. The count already
  // includes the new item, so the first one put in an empty list leaves the focus at 0.
  if (index <= s.focusItem && s.Count() > 1) ++s.focusItem;
  return index;
}

}  // namespace

int InsertListBoxItem(WindowHandle list, int index, std::string_view text) {
  return ChangeItems(list, [&](List& s) {
    // An index of -1 appends.
    if (index == -1) index = s.Count();
    if (index < 0 || index > s.Count()) return kListBoxError;
    return InsertAt(s, index, text);
  });
}

int InsertListBoxItemSorted(WindowHandle list, const std::string& text, ItemOrder order) {
  return ChangeItems(list, [&](List& s) {
    // The items are compared where they lie, with no copy and no lookup of
    // the control per probe.
    const std::size_t at = s.items.Bisect([&](const std::string& item) { return order(item, text) < 0; });
    return InsertAt(s, static_cast<int>(at), text);
  });
}

int AddListBoxItem(WindowHandle list, std::string_view text) { return InsertListBoxItem(list, -1, text); }

int DeleteListBoxItem(WindowHandle list, int index) {
  return ChangeItems(list, [&](List& s) {
    if (!s.Valid(index)) return kListBoxError;
    const auto at = static_cast<std::ptrdiff_t>(index);
    s.items.erase(static_cast<std::size_t>(at));
    s.selected.erase(static_cast<std::size_t>(at));
    // Deleting above the focus shifts it along with its item. Deleting the focused item keeps the
    // number, so the next item gets the focus, or the new last one once Settle has clamped it.
    if (index < s.focusItem) --s.focusItem;
    // The answer is the count left, so 0 after the last deletion is a success.
    return s.Count();
  });
}

int GetListBoxTextLength(WindowHandle list, int index) {
  // The length is in bytes of UTF-8, not in characters.
  return ReadItem(list, index, [](List& s, std::size_t at) { return static_cast<int>(s.items[at].size()); });
}

int GetListBoxText(WindowHandle list, int index, std::string* text) {
  return ReadItem(list, index, [&](List& s, std::size_t at) {
    // A null text is allowed and asks for the length only.
    if (text) *text = s.items[at];
    return static_cast<int>(s.items[at].size());
  });
}

int GetListBoxCount(WindowHandle list) {
  List* s = controls::ListOf(list);
  return s ? s->Count() : 0;
}

bool ResetListBox(WindowHandle list) {
  return ChangeItems(list, [](List& s) {
           s.items.clear();
           s.selected.clear();
           s.focusItem = s.anchor = s.top = 0;
           // The change answers 0 on success, so a window that is not a list box gives false.
           return 0;
         }) == 0;
}

int SetListBoxItems(WindowHandle list, std::span<const std::string> texts) {
  return ChangeItems(list, [&](List& s) {
    s.items.clear();
    // The flags stay empty while the texts are added; Settle then creates them, all clear.
    s.selected.clear();
    for (const std::string& text : texts) s.items.push_back(text);
    s.focusItem = s.anchor = s.top = 0;
    return s.Count();
  });
}

// Nothing is reserved. The answer only tells whether the window is a list box.
bool ReserveListBoxStorage(WindowHandle list, int /*items*/, std::size_t /*bytes*/) {
  return controls::ListOf(list) != nullptr;
}

int FindListBoxItemExact(WindowHandle list, int after, std::string_view text) {
  List* s = controls::ListOf(list);
  if (!s) return kListBoxError;
  const int count = s->Count();
  // The search begins after the given item and wraps round, testing that item last: after 3 of 5
  // items the order is 4, 0, 1, 2, 3. An index out of range starts at 0.
  const int start = after >= 0 && after < count ? after + 1 : 0;
  for (int k = 0; k < count; ++k) {
    const int index = (start + k) % count;
    if (s->items[static_cast<std::size_t>(index)] == text) return index;
  }
  return kListBoxError;
}

std::uint32_t ListBoxItemFromPoint(WindowHandle list, Point client) {
  List* s = controls::ListOf(list);
  if (!s) return 0;
  const bool outside = !controls::Contains(GetClientRect(list), client);
  // The low word holds the item, the high word 1 when the point is outside the client area; even
  // then the item is the nearest one shown.
  return static_cast<std::uint32_t>(
      MakeWords(static_cast<std::uint16_t>(controls::ItemAt(list, *s, client)), outside ? 1 : 0));
}

int SetListBoxCurrentSelection(WindowHandle list, int index) {
  return InMode(list, true, [&](List& s) {
    if (index != -1 && !s.Valid(index)) return kListBoxError;
    // An index of -1 clears the selection, and the focus item and the scroll position stay as they
    // are.
    s.selected = controls::Only(s, index);
    if (index >= 0) {
      s.focusItem = index;
      controls::ShowItem(list, s, index);
    }
    controls::Repaint(list);
    return index;
  });
}

int GetListBoxCurrentSelection(WindowHandle list) {
  return InMode(list, true, [](List& s) {
    // Find answers the size when no flag is set, which becomes -1 here.
    const std::size_t at = s.selected.Find(1);
    return at == s.selected.size() ? kListBoxError : static_cast<int>(at);
  });
}

int SelectListBoxRange(WindowHandle list, bool select, int first, int last) {
  return InMode(list, false, [&](List& s) {
    // The ends may come in either order and reach past the list: 7 and 2 with 5 items cover 2 to
    // 4. A range wholly outside changes nothing and still answers 0.
    const int from = std::max(0, std::min(first, last));
    const int to = std::min(s.Count() - 1, std::max(first, last));
    for (int i = from; i <= to; ++i) s.selected[static_cast<std::size_t>(i)] = select ? 1 : 0;
    controls::Repaint(list);
    return 0;
  });
}

int GetListBoxSelected(WindowHandle list, int index) {
  return ReadItem(list, index, [](List& s, std::size_t at) { return s.selected[at] ? 1 : 0; });
}

int GetListBoxSelectedCount(WindowHandle list) {
  return InMode(list, false,
                [](List& s) { return static_cast<int>(s.selected.Count(1)); });
}

int GetListBoxSelectedItems(WindowHandle list, std::vector<int>* items) {
  return InMode(list, false, [&](List& s) {
    std::vector<int> found;
    for (int i = 0; i < s.Count(); ++i) {
      if (s.selected[static_cast<std::size_t>(i)]) found.push_back(i);
    }
    // The indexes come in ascending order and replace the old contents; a null pointer asks for
    // the number only.
    if (items) *items = found;
    return static_cast<int>(found.size());
  });
}

}  // namespace platform::ui
