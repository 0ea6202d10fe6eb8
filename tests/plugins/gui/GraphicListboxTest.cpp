// GUI.GraphicListbox and GUI.GraphicListboxItem on the toolkit's graphic list
// on the headless window system: the list's defaults and stored form, its
// order (by key, by a compare callback, reversed), the selection by index,
// key, tag and data with the selection lists' departures, the recursive
// selection over missing parents and cycles, its Selected events and trace
// lines, the item drawing, and the items' states with and without a record
// (bogus handles included), an item array that moves under a live widget,
// and a draw script that destroys its list and keeps its render context.
#include <gtest/gtest.h>

#include "EventFixture.h"
#include "KeptContext.h"
#include "base/serial/SerialXML.h"
#include "kit/LogCapture.h"
#include "model/callback/Callback.h"
#include "model/system/SystemInfo.h"
#include "platform/kit/Golden.h"
#include "plugins/gui/image/CreateImage.h"
#include "plugins/gui/controls/GraphicListbox.h"
#include "plugins/gui/render/RenderContext.h"
#include "toolkit/GraphicListBox.h"

namespace tavtest {
// Named: the unity build batches this file with the dataless list's tests,
// whose file-scope names are the same.
namespace graphic_listbox_test {

using ListPtr = TAV::StrongPtr<GUI::GraphicListbox>;
using Item = GUI::GraphicListboxItem;
using Theme = GUI::Control::Enum_ControlTheme;
using Strings = TAV::Array<String>;
namespace ui = platform::ui;

const Root::Color kBlue(0, 0, 255, 255);
const Root::Color kRed(255, 0, 0, 255);
const Root::Color kWhite(255, 255, 255, 255);

// Items of the keys, each of size 40 by 20, with the tag "t" + key.
TAV::Array<Item> ItemsOf(std::initializer_list<const char*> keys) {
  TAV::Array<Item> items;
  for (const char* key : keys) items.push_back(Item(key, {}, "", {}, {40, 20}, String("t") + key));
  return items;
}

// A compare callback that records what it is given and answers by a rule.
class Comparer : public Root::CCallback {
 public:
  bool CallBool() override {
    TAV::StrongPtr<GUI::GraphicListbox> list = mList.lock();
    if (!list) return false;
    Root::StreamMemory& parameters = list->m_CompareCallback.m_Parameters;
    parameters.Set_Seek(0);
    Call call;
    call.a = parameters.Func_ReadInt();
    call.aKey = parameters.Func_ReadString();
    call.aData = parameters.Func_ReadPointer();
    call.b = parameters.Func_ReadInt();
    call.bKey = parameters.Func_ReadString();
    call.bData = parameters.Func_ReadPointer();
    mCalls.push_back(call);
    return mAlways || call.aKey > call.bKey;
  }
  struct Call {
    int a = -1, b = -1;
    String aKey, bKey;
    TAV::StrongPtr<TAV::Abstract> aData, bData;
  };
  TAV::WeakPtr<GUI::GraphicListbox> mList;
  std::vector<Call> mCalls;
  bool mAlways = false;
};

class GraphicLists : public GUIEvents {
 protected:
  void TearDown() override {
    Root::SystemInfo::Set_CancelEvent(false);
    KeptContext() = {};
    GUIEvents::TearDown();
  }
  // A live list of the items, 200 by 150 units, set up by `prepare` before
  // it gets its widget.
  ListPtr Child(const TAV::Array<Item>& items, const std::function<void(GUI::GraphicListbox&)>& prepare = {}) {
    return PlaceChild<GUI::GraphicListbox>(
        [&](GUI::GraphicListbox& list) {
          list.m_Items = items;
          list.Set_BackgroundColor(kBlue);
          if (prepare) prepare(list);
        },
        {0, 0, 200, 150});
  }
  // The keys of the items in display order.
  static Strings Order(GUI::GraphicListbox& list) {
    gui_graphic_listbox* widget = list.List();
    widget->update_order();
    Strings keys;
    for (int32_t p = 0; p < widget->get_display_count(); ++p)
      keys.push_back(widget->get_item(widget->get_display_index(p))->key);
    return keys;
  }
  // A DrawItem handler that gives its "Item" bogus handles and records what
  // the item then answers.
  static void BogusItem(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract> owner,
                        const TAV::Array<Root::Variant>& arguments) {
    auto* item = static_cast<Item*>(arguments[5].Get_VoidPointer());
    for (int32_t handle : {999, -5}) {
      item->m_IndexHandle = handle;
      EXPECT_EQ(item->Get_Selected(), item->m_Selected);
      EXPECT_FALSE(item->Get_Hovered());
      EXPECT_EQ(item->Get_Area(), Root::Rect());
      item->Set_Expanded(true);
    }
    Record(std::move(object), std::move(owner), arguments);
  }
  // A DrawItem handler that fills the item's top left 6 by 6 units white.
  static void DrawCorner(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract> owner,
                         const TAV::Array<Root::Variant>& arguments) {
    auto context = TAV::DynamicCast<GUI::RenderContext>(arguments[0].Get_Pointer());
    const Root::Rect area = *static_cast<const Root::Rect*>(arguments[1].Get_VoidPointer());
    if (context) context->Func_DrawRectangle({area.m_X, area.m_Y, 6, 6}, kWhite, kWhite);
    Record(std::move(object), std::move(owner), arguments);
  }
  static size_t TraceLines(const LogCapture& log) {
    size_t lines = 0;
    for (const std::string& message : log.Messages())
      if (message.rfind("Selected: ", 0) == 0) ++lines;
    return lines;
  }
};

TEST_F(GraphicLists, ANewListHasItsDefaultsAndStoresNoneOfThem) {
  ListPtr list = GUI::GraphicListbox::Func__New();
  list->m_Theme = Theme::E_System;
  EXPECT_EQ(list->Get_ConcreteTheme(), Theme::E_Custom);
  EXPECT_TRUE(list->m_Sorted);
  EXPECT_FALSE(list->m_MultiSelect);
  EXPECT_EQ(list->m_Indentation, 6);
  EXPECT_EQ(list->m_HeadingDepth, -1);
  EXPECT_FLOAT_EQ(list->m_BackgroundImageScale, 0.5f);
  for (const Root::Color* tint : {&list->m_IconTintColor, &list->m_ExpandCollapseTintColor,
                                  &list->m_BackgroundImageTintColor})
    EXPECT_EQ(*tint, kWhite);
  TAV::SerialXMLWrite xml;
  TAV::StrongPtr<TAV::Abstract> object = list;
  xml.SerializeDynamic("Object", object);
  for (const char* name : {"Sorted", "MultiSelect", "Indentation", "HeadingDepth", "BackgroundImageScale",
                           "IconTintColor", "ExpandCollapseTintColor", "BackgroundImageTintColor", "Items"})
    EXPECT_EQ(xml.GetText().find(name), String::npos) << name << "\n" << xml.GetText();
}

// Sorted by key, equal keys in the order of the items; a compare callback
// gets both items' index, key and data and decides; CompareReverse reverses;
// a callback that always answers true still gives every item once.
TEST_F(GraphicLists, TheOrderIsByKeyOrByTheCompareCallback) {
  ListPtr byKey = Child(ItemsOf({"b", "a", "b", "c"}));
  EXPECT_EQ(Order(*byKey), Strings({"a", "b", "b", "c"}));
  EXPECT_EQ(byKey->List()->get_display_index(1), 0);
  EXPECT_EQ(byKey->List()->get_display_index(2), 2);
  byKey->Func_Destroy();
  for (const bool always : {false, true}) {
    for (const bool reverse : {false, true}) {
      TAV::StrongPtr<Comparer> comparer = TAV::NewPtr<Comparer>();
      comparer->mAlways = always;
      TAV::Array<Item> items = ItemsOf({"b", "a", "c"});
      items[1].m_Data = comparer;
      ListPtr list = Child(items, [&](GUI::GraphicListbox& l) {
        l.m_CompareReverse = reverse;
        l.m_CompareCallback = Root::CCallback::Func__Callback_CallBool(comparer);
        comparer->mList = TAV::StaticCast<GUI::GraphicListbox>(l.GetThisStrong());
      });
      const Strings shown = Order(*list);
      ASSERT_EQ(shown.size(), 3) << always << reverse;
      ASSERT_FALSE(comparer->mCalls.empty());
      for (const Comparer::Call& call : comparer->mCalls) {
        EXPECT_EQ(call.aKey, list->m_Items[call.a].m_Key);
        EXPECT_EQ(call.bKey, list->m_Items[call.b].m_Key);
        EXPECT_EQ(call.aData, list->m_Items[call.a].m_Data);
        EXPECT_EQ(call.bData, list->m_Items[call.b].m_Data);
      }
      if (!always) {
        EXPECT_EQ(shown, reverse ? Strings({"a", "b", "c"}) : Strings({"c", "b", "a"}));
      }
      // The calls hold the comparer itself (the data of an item).
      comparer->mCalls.clear();
      list->Func_Destroy();
    }
  }
}

// By key, tag, index and data; a key shared by three items selects the
// three in a multiple-selection list; the lists' _Add_ of a selected value
// changes nothing, _InsertAt_ adds whatever its index, _SetAt_ refuses.
TEST_F(GraphicLists, TheSelectionBySetAndListWithItsDepartures) {
  TAV::Array<Item> items = ItemsOf({"x", "y", "x", "z", "x"});
  TAV::StrongPtr<TAV::Abstract> data = GUI::GraphicListbox::Func__New();
  items[3].m_Data = data;
  ListPtr list = Child(items, [](GUI::GraphicListbox& l) {
    l.m_MultiSelect = true;
    l.evt_Selected = Internal();
  });
  list->Set_SelectedKey("x");
  EXPECT_EQ(list->Get_SelectedIndices(), TAV::Array<int32_t>({0, 2, 4}));
  EXPECT_EQ(list->Get_SelectedCount(), 3);
  EXPECT_EQ(list->Get_SelectedKey(), "x");
  const size_t runs = Runs().size();
  list->Func__Add_SelectedKeys("x");
  EXPECT_EQ(Runs().size(), runs);
  list->Func__InsertAt_SelectedIndices(-7, 1);
  EXPECT_EQ(list->Get_SelectedIndices(), TAV::Array<int32_t>({0, 1, 2, 4}));
  LogCapture log;
  list->Func__SetAt_SelectedTags(0, "tz");
  list->Func__SetBackAt_SelectedTags(0, "tz");
  EXPECT_TRUE(log.Has(static_cast<int>(TAV::Level::Error), "Not implemented!"));
  EXPECT_EQ(list->Get_SelectedTags(), Strings({"tx", "ty", "tx", "tx"}));
  list->Set_SelectedData(data);
  EXPECT_EQ(list->Get_SelectedIndex(), 3);
  EXPECT_EQ(list->Get_SelectedData(), data);
  list->Func__Clear_SelectedTags();
  EXPECT_EQ(list->Get_SelectedIndex(), -1);
}

// With RefreshChildren false the widget changes quietly; with it true each
// changed item raises Selected once, and each reported change writes one
// trace line, with or without a handler.
TEST_F(GraphicLists, SelectedIsRaisedPerChangedItemUnlessRefreshChildrenIsOff) {
  ListPtr list = Child(ItemsOf({"a", "b", "c"}), [](GUI::GraphicListbox& l) { l.m_MultiSelect = true; });
  LogCapture log;
  list->Set_SelectedIndices({0, 1});
  EXPECT_EQ(TraceLines(log), 2u);
  EXPECT_TRUE(log.Has(static_cast<int>(TAV::Level::Trace), "Selected: ???.T {a,b}"));
  list->evt_Selected = Internal();
  list->m_RefreshChildren = false;
  list->Set_SelectedIndex(2);
  EXPECT_TRUE(Runs().empty());
  EXPECT_EQ(list->Get_SelectedIndex(), 2);
  list->m_RefreshChildren = true;
  list->Set_SelectedIndices({0, 1});
  EXPECT_EQ(Runs().size(), 3u);
}

// A child of a selected parent is in the recursive lists only; a parent
// link to a missing key, and a cycle without a selected item, end the walk
// and do not count.
TEST_F(GraphicLists, TheRecursiveSelectionStopsAtMissingParentsAndCycles) {
  TAV::StrongPtr<TAV::Abstract> data = GUI::GraphicListbox::Func__New();
  TAV::Array<Item> items = {Item("root", data),
                            Item("child", {}, "root"),
                            Item("grandchild", {}, "", data),
                            Item("lost", {}, "nowhere"),
                            Item("p", {}, "q"),
                            Item("q", {}, "p"),
                            Item("r", {}, "q")};
  ListPtr list = GUI::GraphicListbox::Func__New();
  list->Set_Items(items);
  list->Set_SelectedKey("root");
  EXPECT_EQ(list->Get_SelectedKeys(), Strings({"root"}));
  EXPECT_EQ(list->Get_SelectedRecursiveKeys(), Strings({"root", "child", "grandchild"}));
  list->Set_SelectedKey("q");
  EXPECT_EQ(list->Get_SelectedRecursiveKeys(), Strings({"p", "q", "r"}));
  list->Set_SelectedKey("");
  EXPECT_TRUE(list->Get_SelectedRecursiveIndices().empty());
}

// The item states: a default item has no record and touches no widget; a
// handle that names no record of a live list's widget, or any handle on an
// item without one, answers the stored values.
TEST_F(GraphicLists, ItemsWithoutARecordAnswerTheirStoredValues) {
  Item item;
  EXPECT_EQ(item.m_IndexHandle, -1);
  EXPECT_TRUE(item.Get_Visible());
  EXPECT_FALSE(item.Get_Selected() || item.Get_Expanded() || item.Get_LineBreak() || item.Get_Hovered());
  EXPECT_EQ(item.Get_Area(), Root::Rect());
  const Item two("k", {});
  EXPECT_EQ(two.m_ParentKey, "");
  EXPECT_FALSE(two.m_ParentData);
  EXPECT_EQ(two.m_Size, Root::Vector2());
  EXPECT_EQ(two.m_Tag, "");
  ListPtr list = Child(ItemsOf({"a", "b"}));
  Item linked = list->m_Items[1];
  linked.m_GraphicListbox = {};
  EXPECT_EQ(linked, list->m_Items[1]);
  for (int32_t handle : {999, -5, 2}) {
    Item bogus = list->m_Items[0];
    bogus.m_IndexHandle = handle;
    bogus.m_Selected = true;
    EXPECT_TRUE(bogus.Get_Selected()) << handle;
    bogus.Set_Selected(false);
    EXPECT_FALSE(bogus.Get_Hovered());
    EXPECT_EQ(bogus.Get_Area(), Root::Rect());
  }
  EXPECT_EQ(list->Get_SelectedIndex(), -1);
  // A copy changed outside the list leaves the list's own.
  Item copy = list->Func__GetAt_Items(0);
  copy.m_Key = "changed";
  EXPECT_EQ(list->m_Items[0].m_Key, "a");
}

// The item the user clicks reads Selected true from the widget and keeps it.
TEST_F(GraphicLists, AClickedItemReadsSelectedAndKeepsIt) {
  ListPtr list = Child(ItemsOf({"a", "b"}));
  Shown(*list->List()->get_canvas());
  const gui_rect rect = list->List()->get_item(1)->rect;
  ASSERT_GT(rect.width, 0);
  MoveTo(*list->List()->get_canvas(), {rect.x + rect.width / 2, rect.y + rect.height / 2});
  Button(ui::MouseButton::Left, true);
  Button(ui::MouseButton::Left, false);
  // The trace line of the change has read it already.
  EXPECT_TRUE(list->m_Items[1].Get_Selected());
  EXPECT_TRUE(list->m_Items[1].m_Selected);
  EXPECT_TRUE(list->m_Items[1].Get_Hovered());
  EXPECT_EQ(list->Get_HoveredKey(), "b");
}

// Items inserted at the front of a live list until the array has moved
// many times: the widget was never given an address in it, so a rebuild and
// a selection through the widget reach the right items.
TEST_F(GraphicLists, AnItemArrayThatMovesLeavesTheWidgetSound) {
  ListPtr list = Child(ItemsOf({"a"}));
  for (int i = 0; i < 200; ++i) list->Func__InsertAt_Items(0, Item("n" + std::to_string(i), {}));
  list->Func__SetAt_Items(1, Item("set", {}));
  list->Set_Items(list->Get_Items());
  Shown(*list->List()->get_canvas());
  list->List()->select_item(5, false);
  EXPECT_EQ(list->Get_SelectedIndex(), 5);
  EXPECT_EQ(list->m_Items[5].m_IndexHandle, 5);
  list->Func__RemoveAt_Items(0);
  list->Func__Add_Items(Item("last", {}));
  Shown(*list->List()->get_canvas());
  EXPECT_EQ(list->Get_SelectedIndex(), 4);
  EXPECT_EQ(list->m_Items.back().m_IndexHandle, list->m_Items.size() - 1);
}

// Without a DrawItem script the list paints no item background; with one,
// a selected item's background is its selection area: with
// OverrideSelectionArea (2, 0, 10, 0) the rectangle at its position plus
// (2, 0), 10 wide and 0 high, so its middle keeps the background.
TEST_F(GraphicLists, TheItemBackgroundFollowsTheDrawScriptAndTheSelectionArea) {
  const struct {
    bool script;
    Root::Rect override;
    bool red;
  } cases[] = {{false, {}, false}, {true, {}, true}, {true, {2, 0, 10, 0}, false}};
  for (const auto& c : cases) {
    ListPtr list = Child(ItemsOf({"a"}), [&](GUI::GraphicListbox& l) {
      l.m_SelectedBackgroundColor = kRed;
      l.m_SelectedBorderColor = kRed;
      l.m_OverrideSelectionArea = c.override;
      if (c.script) l.evt_DrawItem = Internal();
    });
    list->Set_SelectedIndex(0);
    const platform::ui::Surface shown = Shown(*list->List()->get_canvas());
    const gui_rect rect = list->List()->get_item(0)->rect;
    const ui::Pixel middle = shown.At(rect.x + rect.width / 2, rect.y + rect.height / 2) & 0xFFFFFFu;
    EXPECT_EQ(middle == 0xFF0000u, c.red) << c.script << " " << c.override.m_X;
    list->Func_Destroy();
  }
}

// A DrawItem script gives its "Item" the handles 999 and -5: the copy then
// answers its stored values and reaches no record.
TEST_F(GraphicLists, ADrawItemsItemWithABogusHandleReachesNoRecord) {
  ListPtr list = Child(ItemsOf({"a", "b"}), [](GUI::GraphicListbox& l) { l.evt_DrawItem = Internal(&BogusItem); });
  Shown(*list->List()->get_canvas());
  ASSERT_FALSE(Runs().empty());
  EXPECT_EQ(Runs().front().arguments.size(), 6);
  EXPECT_FALSE(list->m_Items[0].Get_Expanded());
}

// A DrawItem script that keeps its render context and destroys its list:
// after the pass the context is idle and drawing with it warns and draws
// nothing.
TEST_F(GraphicLists, AContextKeptByAScriptThatDestroysItsListDrawsNothingAfterThePass) {
  TAV::WeakPtr<GUI::GraphicListbox> weak;
  gui_widget* canvas = nullptr;
  {
    ListPtr list = Child(ItemsOf({"a"}));
    list->evt_DrawItem = Internal(&KeepContextAndDestroy);
    weak = list;
    canvas = list->List()->get_canvas();
  }
  canvas->refresh(0, nullptr);
  Drain();
  ExpectKeptContextIdle(weak);
}

// A copied item keeps its record, a clone's items have none; a stored list reads back with its items
// linked to it and their stored states.
TEST_F(GraphicLists, ClonesAndStoredFormsKeepTheItemsApartFromTheWidget) {
  ListPtr list = Child(ItemsOf({"a", "b"}));
  list->Set_SelectedKey("b");
  // A plain copy of an item keeps its record.
  const Item itemCopy = list->m_Items[1];
  EXPECT_EQ(itemCopy.m_IndexHandle, 1);
  ListPtr clone = list->Func__Clone();
  for (const Item& item : clone->m_Items) EXPECT_EQ(item.m_IndexHandle, -1);
  TAV::SerialXMLWrite xml;
  TAV::StrongPtr<TAV::Abstract> object = list;
  xml.SerializeDynamic("Object", object);
  TAV::SerialXMLRead reader;
  reader.Parse(xml.GetText());
  TAV::StrongPtr<TAV::Abstract> read;
  reader.SerializeDynamic("Object", read);
  auto copy = TAV::DynamicCast<GUI::GraphicListbox>(read);
  ASSERT_TRUE(copy) << xml.GetText();
  ASSERT_EQ(copy->m_Items.size(), 2) << xml.GetText();
  for (const Item& item : copy->m_Items) EXPECT_EQ(item.m_GraphicListbox.lock(), copy);
  EXPECT_EQ(copy->Get_SelectedKeys(), Strings({"b"}));
  EXPECT_EQ(copy->m_Items[0].m_Tag, "ta");
}

// A tree with headings, its items drawn by an Internal DrawItem handler (a
// white corner), a selected item with an overridden selection area, over a
// tinted background image; at 96 and 144 DPI.
TEST_F(GraphicLists, ATreeWithHeadingsAndABackgroundImageLooksAsBefore) {
  TAV::StrongPtr<Root::Image> image = GUI::Func_CreateImage(32, 32, Root::Color(200, 200, 200, 255), true);
  for (const int dpi : {96, 144}) {
    Root::SystemInfo::Set_Dpi(dpi);
    TAV::Array<Item> items = ItemsOf({"h", "h1", "h2", "z", "z1"});
    for (int i : {1, 2}) items[i].m_ParentKey = "h";
    items[4].m_ParentKey = "z";
    ListPtr list = Child(items, [&](GUI::GraphicListbox& l) {
      l.m_HeadingDepth = 0;
      l.m_CategoryBackgroundColor = Root::Color(230, 230, 230, 255);
      l.m_CategoryTextColor = Root::Color(0, 0, 0, 255);
      l.m_CategoryBorderColor = Root::Color(90, 90, 90, 255);
      l.m_SelectedBackgroundColor = kRed;
      l.m_SelectedBorderColor = kRed;
      l.m_OverrideSelectionArea = {2, 2, 12, 6};
      l.m_BackgroundImage = image;
      l.m_BackgroundImageTintColor = Root::Color(255, 0, 255, 255);
      l.evt_DrawItem = Internal(&DrawCorner);
    });
    list->Set_SelectedKey("h2");
    const std::string golden = "graphic_listbox_tree_" + std::to_string(dpi);
    EXPECT_TRUE(MatchesGolden(golden, Shown(*list->GetWidget()))) << golden;
    list->Func_Destroy();
  }
  Root::SystemInfo::Set_Dpi(0);
}

}  // namespace graphic_listbox_test
}  // namespace tavtest
