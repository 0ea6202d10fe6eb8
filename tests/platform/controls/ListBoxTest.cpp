/*
 * Runs a list box through the ui calls and through injected clicks, keys and wheel turns, then
 * compares selection, text, notifications and painting with worked-out answers. The fixture fills
 * a list under mParent and clears the message log, so a test counts what it causes itself. Input
 * and posted work take effect through Drain(), and a log or pixel check is meaningful after it.
 * Owner-draw tests install a hook that records what the parent is asked to measure and draw; the
 * last test checks the control against plain vectors.
 */
#include <gtest/gtest.h>

#include "ControlFixture.h"
#include "platform/gdi/Text.h"
#include "platform/kit/Golden.h"
#include "platform/ui/Key.h"
#include "platform/ui/SystemValues.h"

namespace {

using namespace tavtest::window_test;
namespace gdi = platform::gdi;
namespace Key = ui::Key;
namespace LBS = ui::ListBoxStyle;

// What a parent's owner-draw answer saw of one draw-item message.
struct Drawn {
  // Is -1 when an empty list that has the focus asks for its focus to be drawn.
  int item;
  std::uint32_t action;
  std::uint32_t state;
  // The window that received the message, which tells the creation parent from a later one.
  WindowHandle to;
  // Lets EXPECT_EQ compare whole vectors of records, so the order of drawing is checked too.
  friend bool operator==(const Drawn&, const Drawn&) = default;
};
// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as Drawn.
void PrintTo(const Drawn& d, std::ostream* out) {
  *out << "{item " << d.item << ", action " << d.action << ", state " << d.state << "}";
}

class ListBoxes : public tavtest::ControlFixture {
 protected:
  // Makes a bordered, notifying list in the parent and fills it. The drawn and measured records
  // are not cleared here, so owner-draw tests clear drawn themselves.
  WindowHandle List(std::uint32_t style, std::vector<std::string> items = {"zero", "one", "two", "three", "four"},
                    Rect rect = {10, 10, 110, 110}) {
    WindowHandle list = MakeControl(ui::kListBoxClass, ui::Style::Border | LBS::Notify | style, "", rect, mParent);
    for (const std::string& item : items) ui::AddListBoxItem(list, item);
    // Draining comes before the clearing; the other way round, messages still pending from
    // creation and filling would land in the fresh log and upset the counts.
    Drain();
    Log().clear();
    return list;
  }
  // The plain list's item height: one line of the stock font.
  static int ItemHeight() {
    ui::DeviceContext* screen = gdi::GetDC(ui::kNoWindow);
    // The metrics are those of the font selected in the context, so this precedes GetTextMetrics,
    // and the height is read before the context is released.
    gdi::SelectObject(screen, gdi::GetStockObject(gdi::StockObject::SystemFont));
    const int height = gdi::GetTextMetrics(screen).height;
    gdi::ReleaseDC(ui::kNoWindow, screen);
    return height;
  }
  // A client point on the item (the border is one pixel).
  static ui::Point On(int item) { return {20, 1 + item * ItemHeight() + ItemHeight() / 2}; }
  // Starts from nothing for a list fresh from List(), since that clears the log last.
  std::size_t Changes(WindowHandle control) const { return CommandsFrom(control, ui::kListBoxSelectionChange); }

  // Asks item by item because GetListBoxSelectedItems answers a single-selection list with an
  // error; this way works for both kinds and gives ascending indexes.
  static std::vector<int> Selected(WindowHandle list) {
    std::vector<int> found;
    for (int i = 0; i < ui::GetListBoxCount(list); ++i) {
      if (ui::GetListBoxSelected(list, i) > 0) found.push_back(i);
    }
    return found;
  }
  // Holds the modifier down around the click and lets it go again, so the next click is a plain
  // one.
  void ClickWith(int modifier, WindowHandle list, int item) {
    Key(modifier, true);
    Click(list, On(item));
    Key(modifier, false);
  }
  // The parent measures items 20 high and records (and draws: selected items
  // red, others green) every draw-item message.
  void OwnerDraws() {
    // Has to be installed before the list is created, because the measure message arrives inside
    // the create call. The hook holds the fixture's this pointer and appends to its vectors.
    TheHook() = [this](WindowHandle window, Message message, ui::WParam,
                       ui::LParam lParam) -> std::optional<ui::LResult> {
      if (message == Message::MeasureItem) {
        measured.push_back(window);
        reinterpret_cast<ui::MeasureItemInfo*>(lParam)->itemHeight = 20;
        return 1;
      }
      // An empty optional leaves the message unanswered by the hook, while 1 says it was handled.
      if (message != Message::DrawItem) return std::nullopt;
      const auto* info = reinterpret_cast<const ui::DrawItemInfo*>(lParam);
      drawn.push_back({info->itemId, info->action, info->state, window});
      // The colour follows the state sent with the message, so a pixel read back later tells
      // whether the item was last drawn as selected.
      const bool selected = info->state & ui::DrawItemState::Selected;
      const gdi::ObjectHandle brush =
          gdi::CreateSolidBrush(selected ? gdi::MakeColorRef(255, 0, 0) : gdi::MakeColorRef(0, 255, 0));
      // The oversized fill makes the clipping visible: if item 2 is drawn red after item 1 and its
      // context were not clipped, item 1 would turn red as well.
      gdi::FillRect(info->context, {0, -1000, 1000, 1000}, brush);  // the context keeps it to the item
      gdi::DeleteObject(brush);
      // Comes after the fill, which would otherwise cover the focus rectangle.
      if (info->state & ui::DrawItemState::Focus) gdi::DrawFocusRect(info->context, info->itemRect);
      return 1;
    };
  }
  std::vector<WindowHandle> measured;
  std::vector<Drawn> drawn;
};

TEST_F(ListBoxes, TheUsersSelectionByModeAndItsNotifications) {
  struct Step {
    int modifier;  // 0, Key::Shift or Key::Control
    int item;
  };
  // One row is a fresh list of five items, the clicks made on it, and the selection and
  // notification count expected at the end.
  struct Case {
    const char* name;
    std::uint32_t style;
    std::vector<Step> clicks;
    std::vector<int> selected;
    // Counts changes, not clicks: clicking item 2 twice in a single list gives 1, as the second
    // click leaves the selection as it was.
    std::size_t changes;
  };
  // In "extended toggle" the plain click selects 1, the Shift click stretches the range to 1, 2,
  // 3, and the Control click takes out 2, leaving 1 and 3 after three changes.
  const Case cases[] = {
      {"single", 0, {{0, 2}}, {2}, 1},
      {"single, the same item again", 0, {{0, 2}, {0, 2}}, {2}, 1},
      {"multiple", LBS::MultipleSelection, {{0, 1}, {0, 3}}, {1, 3}, 2},
      {"multiple, a second click toggles", LBS::MultipleSelection, {{0, 1}, {0, 3}, {0, 1}}, {3}, 3},
      {"extended range", LBS::ExtendedSelection, {{0, 1}, {Key::Shift, 3}}, {1, 2, 3}, 2},
      {"extended toggle", LBS::ExtendedSelection, {{0, 1}, {Key::Shift, 3}, {Key::Control, 2}}, {1, 3}, 3},
      {"extended alone", LBS::ExtendedSelection, {{0, 1}, {Key::Shift, 3}, {0, 4}}, {4}, 3},
      {"multiple and extended behave as extended",
       LBS::MultipleSelection | LBS::ExtendedSelection,
       {{0, 1}, {Key::Shift, 3}},
       {1, 2, 3},
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowHandle list = List(c.style);
    for (const Step& step : c.clicks) {
      if (step.modifier) {
        ClickWith(step.modifier, list, step.item);
      } else {
        Click(list, On(step.item));
      }
    }
    EXPECT_EQ(Selected(list), c.selected);
    EXPECT_EQ(Changes(list), c.changes);
    // The lists are all made at the same place in the parent, so an earlier one must be gone
    // before the next is clicked.
    ui::DestroyWindow(list);
  }
}

TEST_F(ListBoxes, TheOperationsNeverNotifyAndBadIndexesChangeNothing) {
  WindowHandle list = List(0);
  EXPECT_EQ(ui::SetListBoxCurrentSelection(list, 3), 3);
  EXPECT_EQ(ui::GetListBoxCurrentSelection(list), 3);
  EXPECT_EQ(ui::SetListBoxCurrentSelection(list, 9), ui::kListBoxError);
  EXPECT_EQ(ui::GetListBoxCurrentSelection(list), 3);
  // Makes six items, "first" and then "zero" to "four", so the selected "three" goes from index 3
  // to 4.
  EXPECT_EQ(ui::InsertListBoxItem(list, 0, "first"), 0);
  EXPECT_EQ(ui::GetListBoxCurrentSelection(list), 4) << "the selection moves with its item";
  // Six items accept indexes up to 6, which appends, so 7 is the first one too high. On the low
  // side -1 also appends, which makes -2 the first bad value.
  EXPECT_EQ(ui::InsertListBoxItem(list, 7, "x"), ui::kListBoxError);
  EXPECT_EQ(ui::InsertListBoxItem(list, -2, "x"), ui::kListBoxError);
  EXPECT_EQ(ui::DeleteListBoxItem(list, 6), ui::kListBoxError);
  // The answer is the number of items left, 5, and not the index deleted.
  EXPECT_EQ(ui::DeleteListBoxItem(list, 0), 5);
  std::string text = "untouched";
  EXPECT_EQ(ui::GetListBoxText(list, 5, &text), ui::kListBoxError);
  EXPECT_EQ(text, "untouched");
  // The answer is the length of the text, and the text itself goes to the out parameter; after the
  // deletion "four" is back at index 4.
  EXPECT_EQ(ui::GetListBoxText(list, 4, &text), 4);
  EXPECT_EQ(text, "four");
  EXPECT_EQ(ui::GetListBoxTextLength(list, 2), 3);
  EXPECT_EQ(ui::GetListBoxTextLength(list, -1), ui::kListBoxError);
  EXPECT_EQ(ui::GetListBoxSelected(list, 9), ui::kListBoxError);
  EXPECT_TRUE(ui::ReserveListBoxStorage(list, 100, 1000));
  // An index of -1 clears the selection and still answers with the error value, so the result
  // alone doesn't tell this from a refused index; the next check does.
  EXPECT_EQ(ui::SetListBoxCurrentSelection(list, -1), ui::kListBoxError);
  EXPECT_EQ(ui::GetListBoxCurrentSelection(list), ui::kListBoxError);
  // The range and count operations belong to multiple-selection lists.
  EXPECT_EQ(ui::SelectListBoxRange(list, true, 0, 4), ui::kListBoxError);
  EXPECT_EQ(ui::GetListBoxSelectedCount(list), ui::kListBoxError);
  EXPECT_EQ(ui::GetListBoxSelectedItems(list, nullptr), ui::kListBoxError);
  EXPECT_TRUE(Selected(list).empty());
  EXPECT_TRUE(ui::ResetListBox(list));
  EXPECT_EQ(ui::GetListBoxCount(list), 0);
  // Delivers whatever is still queued, so that a count of zero afterwards means no notification
  // was sent.
  Drain();
  EXPECT_EQ(Changes(list), 0u);
  // A window that isn't a list box counts as having 0 items, while adding to it is an error.
  EXPECT_EQ(ui::GetListBoxCount(mParent), 0);
  EXPECT_EQ(ui::AddListBoxItem(mParent, "x"), ui::kListBoxError);
}

TEST_F(ListBoxes, RangesClampToTheItemsAndTheSingleOperationsRefuseAMultipleList) {
  WindowHandle list = List(LBS::MultipleSelection | LBS::ExtendedSelection);
  // Selecting all passes the count as the last index.
  EXPECT_EQ(ui::SelectListBoxRange(list, true, 0, ui::GetListBoxCount(list)), 0);
  EXPECT_EQ(Selected(list), (std::vector<int>{0, 1, 2, 3, 4}));
  // The bounds may come in either order: 3 to 1 deselects 1, 2 and 3, leaving 0 and 4.
  EXPECT_EQ(ui::SelectListBoxRange(list, false, 3, 1), 0);
  std::vector<int> items;
  EXPECT_EQ(ui::GetListBoxSelectedItems(list, &items), 2);
  EXPECT_EQ(items, (std::vector<int>{0, 4}));
  EXPECT_EQ(ui::GetListBoxSelectedCount(list), 2);
  // The single-selection call is refused and, as checked below, leaves items 0 and 4 selected.
  EXPECT_EQ(ui::SetListBoxCurrentSelection(list, 1), ui::kListBoxError);
  EXPECT_EQ(ui::GetListBoxCurrentSelection(list), ui::kListBoxError);
  EXPECT_EQ(Selected(list), (std::vector<int>{0, 4}));
  Drain();
  EXPECT_EQ(Changes(list), 0u);
}

TEST_F(ListBoxes, KeysMoveTheSelectionOrTheFocusItemAndSpaceToggles) {
  WindowHandle single = List(0);
  ui::SetFocus(single);
  // A bare Key is the fixture's method, while Key::Down goes through the namespace alias, because
  // a name before :: is looked up among namespaces and types. With nothing selected, the first
  // Down lands on item 0 and the second on 1.
  Key(Key::Down, true);
  Key(Key::Down, true);
  EXPECT_EQ(ui::GetListBoxCurrentSelection(single), 1);
  Key(Key::End, true);
  EXPECT_EQ(ui::GetListBoxCurrentSelection(single), 4);
  // Two Downs and one End, each a change of selection.
  EXPECT_EQ(Changes(single), 3u);
  ui::DestroyWindow(single);
  Log().clear();
  WindowHandle multiple = List(LBS::MultipleSelection);
  ui::SetFocus(multiple);
  // Here the focus item already starts at 0, so two Downs bring it to 2, where the single list
  // ended at 1. Space then selects that item.
  Key(Key::Down, true);
  Key(Key::Down, true);
  EXPECT_TRUE(Selected(multiple).empty()) << "only the focus item moves";
  Key(Key::Space, true);
  EXPECT_EQ(Selected(multiple), std::vector<int>{2});
  EXPECT_EQ(Changes(multiple), 1u);
  ui::DestroyWindow(multiple);
  WindowHandle extended = List(LBS::ExtendedSelection);
  // The click sets the fixed end of the range at 1, and each Down with Shift held moves the other
  // end, to 2 and then 3.
  Click(extended, On(1));
  Key(Key::Shift, true);
  Key(Key::Down, true);
  Key(Key::Down, true);
  Key(Key::Shift, false);
  EXPECT_EQ(Selected(extended), (std::vector<int>{1, 2, 3}));
}

TEST_F(ListBoxes, TheItemFromAPointAndTheWheel) {
  WindowHandle list =
      List(ui::Style::VerticalScroll, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}, {10, 10, 110, 60});
  // The answer packs two values: the item in the low word and, in the high word, 1 when the point
  // is outside the client area. Comparing the whole with 2 also checks that the high word is 0.
  EXPECT_EQ(ui::ListBoxItemFromPoint(list, On(2)), 2u);
  EXPECT_EQ(ui::HighWord(ui::ListBoxItemFromPoint(list, {20, 500})), 1u) << "outside the client area";
  EXPECT_EQ(ui::LowWord(ui::ListBoxItemFromPoint(list, {20, 500})), 3u) << "the nearest item shown";
  EXPECT_EQ(ui::HighWord(ui::ListBoxItemFromPoint(list, {-5, 10})), 1u);
  // The pointer goes over the list first, as this test never gives it the focus. A turn of -120 is
  // one notch down, after which the top row shows the item numbered by the lines scrolled per
  // notch.
  MoveTo(list, On(0));
  ui::InjectWheel(-120, false);
  Drain();
  EXPECT_EQ(ui::ListBoxItemFromPoint(list, On(0)), static_cast<std::uint32_t>(ui::WheelScrollLines()));
}

// The scroll message carries 16 bits of the thumb's position: a list of a
// million items follows the bar's whole track position while the thumb is
// dragged, and comes to rest where it was let go. The items drawn tell
// which one is at the top.
TEST_F(ListBoxes, DraggingTheThumbOfAMillionItemsScrollsPastSixteenBits) {
  OwnerDraws();
  WindowHandle list = List(ui::Style::VerticalScroll | LBS::OwnerDrawFixed | LBS::HasStrings, {}, {10, 10, 110, 210});
  // Redraw stays off while the million items go in, so that filling doesn't paint along the way.
  ui::SendMessage(list, Message::SetRedraw, 0, 0);
  for (int i = 0; i < 1'000'000; ++i) ui::AddListBoxItem(list, "item");
  ui::SendMessage(list, Message::SetRedraw, 1, 0);
  Drain();
  const WindowHandle bar = ui::FindChildOfClass(list, ui::kScrollBarClass);
  ASSERT_NE(bar, ui::kNoWindow);
  // The bar's middle, within the border; its thumb starts under the up arrow.
  const int x = ui::GetClientRect(list).right - 1 - ui::GetMetric(ui::Metric::VerticalScrollWidth) / 2;
  // Takes the lowest item drawn since the last call and empties the record, so each call sees
  // fresh drawing. If nothing was drawn it gives INT_MAX, which fails the comparison instead of
  // repeating an old answer.
  auto top = [&] {
    int first = INT_MAX;
    for (const Drawn& d : drawn) first = std::min(first, d.item);
    drawn.clear();
    return first;
  };
  auto track = [&] {
    ui::ScrollInfo info{ui::ScrollInfoMask::TrackPosition};
    ui::GetScrollInfo(bar, &info);
    return info.trackPosition;
  };
  // One pixel of border, the height of the arrow button and two pixels more put the press just
  // inside the thumb.
  Press(list, {x, 1 + ui::GetMetric(ui::Metric::VerticalScrollWidth) + 2});
  // Drawing done before the drag includes item 0, which would hold the minimum at 0.
  drawn.clear();
  for (int y : {60, 120, 150}) {
    MoveTo(list, {x, y});
    // Shows that the position really is beyond what 16 bits hold, so a truncated position could
    // not pass the next check.
    EXPECT_GT(track(), 65'535) << y;
    EXPECT_EQ(top(), track()) << "while dragging, at " << y;
  }
  // Read before the release, while the drag still has a track position.
  const int dropped = track();
  Release();
  EXPECT_EQ(top(), dropped) << "let go";
  EXPECT_EQ(ui::GetScrollPosition(bar), dropped);
}

TEST_F(ListBoxes, FindingByTextIsByteExact) {
  WindowHandle list = List(0, {"apple", "Apple", "pear", "apple"});
  // The search begins after the index given, so -1 starts it at the first item.
  EXPECT_EQ(ui::FindListBoxItemExact(list, -1, "Apple"), 1);
  EXPECT_EQ(ui::FindListBoxItemExact(list, -1, "apple"), 0);
  EXPECT_EQ(ui::FindListBoxItemExact(list, 0, "apple"), 3) << "after the item given";
  EXPECT_EQ(ui::FindListBoxItemExact(list, 3, "apple"), 0) << "round to the start";
  EXPECT_EQ(ui::FindListBoxItemExact(list, -1, "APPLE"), ui::kListBoxError);
  EXPECT_EQ(ui::FindListBoxItemExact(list, -1, "appl"), ui::kListBoxError);
}

TEST_F(ListBoxes, RedrawOffPaintsNothingAndOnPaintsOnce) {
  WindowHandle list = List(0);
  RecordAlso(list);
  ui::SendMessage(list, Message::SetRedraw, 0, 0);
  for (int i = 0; i < 5; ++i) ui::AddListBoxItem(list, "more");
  // Gives any pending paint its chance to arrive, without which the empty result would prove
  // nothing.
  Drain();
  EXPECT_TRUE(Only(Message::Paint, list).empty());
  // Turning redraw on is enough to repaint the list; the test doesn't invalidate it.
  ui::SendMessage(list, Message::SetRedraw, 1, 0);
  Drain();
  EXPECT_EQ(Only(Message::Paint, list).size(), 1u);
}

TEST_F(ListBoxes, OwnerDrawnItemsAreMeasuredInsideCreateAndDrawnByTheCreationParent) {
  OwnerDraws();
  // Made directly, not through List(), which drains before it returns and would blur whether the
  // measuring took place inside the create call.
  WindowHandle list = MakeControl(ui::kListBoxClass, ui::Style::Border | LBS::OwnerDrawFixed | LBS::HasStrings, "",
                                  {10, 10, 110, 110}, mParent);
  EXPECT_EQ(measured, std::vector<WindowHandle>{mParent}) << "before the create call returned";
  Drain();
  ui::SetFocus(list);
  Drain();
  EXPECT_EQ(drawn, (std::vector<Drawn>{{-1, ui::DrawItemAction::DrawEntire, ui::DrawItemState::Focus, mParent}}))
      << "an empty list with the focus";
  for (const char* item : {"a", "b", "c"}) ui::AddListBoxItem(list, item);
  ui::SetListBoxCurrentSelection(list, 1);
  WindowHandle other = MakeParent({500, 100, 700, 300});
  ui::SetParent(list, other);
  ui::SetFocus(list);
  // Leaves out the drawing caused by adding, selecting and moving, so the record holds just the
  // full repaint asked for next.
  drawn.clear();
  ui::InvalidateRect(list, nullptr, false);
  Drain();
  using ui::DrawItemAction::DrawEntire;
  EXPECT_EQ(drawn, (std::vector<Drawn>{{0, DrawEntire, 0, mParent},
                                       {1, DrawEntire, ui::DrawItemState::Selected | ui::DrawItemState::Focus, mParent},
                                       {2, DrawEntire, 0, mParent}}))
      << "after re-parenting still to the creation parent";
  // A selection change draws only the two items, with the select action.
  drawn.clear();
  // Items are 20 high here, so On(), which uses the font's height, doesn't fit: y = 50 is within
  // item 2.
  Click(list, {20, 2 * 20 + 10});
  Drain();
  using ui::DrawItemAction::Select;
  EXPECT_EQ(drawn, (std::vector<Drawn>{{1, Select, 0, mParent},
                                       {2, Select, ui::DrawItemState::Selected | ui::DrawItemState::Focus, mParent}}));
  // The old item must have been painted over in green as well as the new one in red.
  EXPECT_EQ(Picture(list).At(50, 2 * 20 + 10), kRed);
  EXPECT_EQ(Picture(list).At(50, 1 * 20 + 10), kGreen);
}

TEST_F(ListBoxes, LooksMatchTheirGoldenImages) {
  WindowHandle selected = List(0, {"zero", "one", "two"}, {0, 0, 100, 60});
  ui::SetListBoxCurrentSelection(selected, 1);
  EXPECT_TRUE(tavtest::MatchesGolden("control_listbox_selected", Composed(selected)));
  WindowHandle extended = List(LBS::ExtendedSelection, {"zero", "one", "two", "three"}, {0, 70, 100, 140});
  ui::SelectListBoxRange(extended, true, 1, 2);
  ui::SetFocus(extended);
  EXPECT_TRUE(tavtest::MatchesGolden("control_listbox_extended", Composed(extended)));
  // A single item leaves nothing to scroll; with this style the bar stays visible but disabled
  // instead of being hidden.
  WindowHandle disabledBar = List(ui::Style::VerticalScroll | LBS::DisableNoScroll, {"only"}, {0, 150, 100, 210});
  EXPECT_TRUE(tavtest::MatchesGolden("control_listbox_disabled_bar", Composed(disabledBar)));
  // Installed after the three ordinary lists, but before the owner-drawn one, which is measured as
  // it is created.
  OwnerDraws();
  WindowHandle owner = List(LBS::OwnerDrawFixed | LBS::HasStrings, {"a", "b", "c"}, {110, 0, 210, 80});
  ui::SetListBoxCurrentSelection(owner, 0);
  ui::SetFocus(owner);
  EXPECT_TRUE(tavtest::MatchesGolden("control_listbox_owner_drawn", Composed(owner)));
}

// Many items span several storage chunks: inserting and deleting in the
// middle, at the ends and at chunk edges answers as a plain sequence does,
// the selection moving with its items.
TEST_F(ListBoxes, ManyItemsInsertedAndDeletedAnywhereAnswerAsAPlainSequence) {
  WindowHandle list = List(LBS::MultipleSelection, {});
  std::vector<std::string> model;
  // Runs parallel to model: an insertion or deletion is made in both at the same index, which
  // carries each mark along with its item.
  std::vector<char> chosen;
  // A fixed seed repeats the same steps on each run, so a failure can be reproduced.
  unsigned state = 12345;
  // Gives a number from 0 up to bound - 1, so bound must not be 0. The lowest bits of such a
  // generator repeat quickly, hence the shift by 8.
  const auto next = [&state](unsigned bound) {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 8) % bound);
  };
  for (int step = 0; step < 3000; ++step) {
    const int count = static_cast<int>(model.size());
    const int kind = next(10);
    // Kinds 0 to 5 insert, 6 and 7 delete, 8 and 9 select, so the list grows by about 0.4 items a
    // step, to roughly 1200. An empty list always inserts, which keeps the other branches from
    // calling next(0).
    if (kind < 6 || count == 0) {
      // One past the last item is allowed, and kind 0 uses -1; both append, and the answer is the
      // real index.
      const int index = kind == 0 ? -1 : next(static_cast<unsigned>(count) + 1);
      const std::string text = "item" + std::to_string(step);
      ASSERT_EQ(ui::InsertListBoxItem(list, index, text), index == -1 ? count : index);
      const auto at = static_cast<std::size_t>(index == -1 ? count : index);
      model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), text);
      chosen.insert(chosen.begin() + static_cast<std::ptrdiff_t>(at), 0);
    } else if (kind < 8) {
      const int index = next(static_cast<unsigned>(count));
      ASSERT_EQ(ui::DeleteListBoxItem(list, index), count - 1);
      model.erase(model.begin() + index);
      chosen.erase(chosen.begin() + index);
    } else {
      const int index = next(static_cast<unsigned>(count));
      // A range of one item, as SetListBoxCurrentSelection refuses a multiple-selection list.
      ui::SelectListBoxRange(list, true, index, index);
      chosen[static_cast<std::size_t>(index)] = 1;
    }
  }
  ASSERT_EQ(ui::GetListBoxCount(list), static_cast<int>(model.size()));
  std::vector<int> expected;
  for (std::size_t i = 0; i < model.size(); ++i) {
    std::string text;
    ASSERT_EQ(ui::GetListBoxText(list, static_cast<int>(i), &text), static_cast<int>(model[i].size()));
    ASSERT_EQ(text, model[i]) << i;
    ASSERT_EQ(ui::GetListBoxSelected(list, static_cast<int>(i)), chosen[i]) << i;
    if (chosen[i]) expected.push_back(static_cast<int>(i));
  }
  std::vector<int> selected;
  EXPECT_EQ(ui::GetListBoxSelectedItems(list, &selected), static_cast<int>(expected.size()));
  EXPECT_EQ(selected, expected);
  EXPECT_EQ(ui::GetListBoxSelectedCount(list), static_cast<int>(expected.size()));
  // The step number makes each text unique, so a search from the start can match just this one
  // item.
  EXPECT_EQ(ui::FindListBoxItemExact(list, -1, model[model.size() / 2]), static_cast<int>(model.size() / 2));
  // An index equal to the count is already out of range, and the error comes back even with no
  // string to fill.
  EXPECT_EQ(ui::GetListBoxText(list, static_cast<int>(model.size()), nullptr), ui::kListBoxError);
  EXPECT_TRUE(ui::ResetListBox(list));
  EXPECT_EQ(ui::GetListBoxCount(list), 0);
}

}  // namespace
