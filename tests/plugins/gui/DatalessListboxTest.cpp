// GUI.DatalessListbox on the toolkit's dataless list on the headless window
// system: its theme, the row height measured once and scaled, the measure
// and draw passes with their areas in device-independent units, the
// highlight beneath and over the scripts' drawing read back from the
// screen, the selection and its Selected events, a frozen list, a draw
// script that destroys its list and keeps its render context, and its
// pictures against golden images.
#include <gtest/gtest.h>

#include <cmath>

#include "EventFixture.h"
#include "KeptContext.h"
#include "base/serial/SerialXML.h"
#include "model/system/SystemInfo.h"
#include "platform/kit/Golden.h"
#include "plugins/gui/controls/DatalessListbox.h"
#include "plugins/gui/render/RenderContext.h"
#include "toolkit/DatalessListBox.h"

namespace tavtest {
namespace {

using ListPtr = TAV::StrongPtr<GUI::DatalessListbox>;
using Theme = GUI::Control::Enum_ControlTheme;
namespace ui = platform::ui;

const Root::Color kBlue(0, 0, 255, 255);
const Root::Color kRed(255, 0, 0, 255);
const Root::Color kHalfRed(255, 0, 0, 128);
const Root::Color kHalfGreen(0, 255, 0, 128);
const Root::Color kWhite(255, 255, 255, 255);

Root::Rect AreaOf(const Root::Variant& value) { return *static_cast<const Root::Rect*>(value.Get_VoidPointer()); }

class DatalessLists : public GUIEvents {
 protected:
  void TearDown() override {
    Root::SystemInfo::Set_CancelEvent(false);
    Root::SystemInfo::Set_Dpi(0);
    KeptContext() = {};
    GUIEvents::TearDown();
  }
  // A live list of three rows 20 units high, 200 by 100 units, set up by
  // `prepare` before it gets its widget.
  ListPtr Child(const std::function<void(GUI::DatalessListbox&)>& prepare = {}) {
    return PlaceChild<GUI::DatalessListbox>(
        [&](GUI::DatalessListbox& list) {
          list.m_ItemCount = 3;
          list.m_ItemHeight = 20;
          list.Set_BackgroundColor(kBlue);
          if (prepare) prepare(list);
        },
        {0, 0, 200, 100});
  }
  static gui_dataless_listbox* Widget(const GUI::DatalessListbox& list) {
    return static_cast<gui_dataless_listbox*>(list.GetWidget());
  }
  static std::intptr_t KeyOf(const GUI::DatalessListbox& list) {
    return reinterpret_cast<std::intptr_t>(&list.mWeakThis);
  }
  // The colour shown at a point of the list (pixels), alpha left out.
  platform::ui::Pixel At(const GUI::DatalessListbox& list, int x, int y) {
    const ui::Surface shown = Shown(*list.GetWidget());
    return shown.At(x, y) & 0xFFFFFFu;
  }
  static ui::Pixel PixelOf(const Root::Color& color) {
    return ui::MakePixel(color.m_Red, color.m_Green, color.m_Blue) & 0xFFFFFFu;
  }
  // Each channel within two of the other's (blending rounds).
  static bool Near(ui::Pixel a, ui::Pixel b) {
    for (int shift = 0; shift < 24; shift += 8)
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 2) return false;
    return true;
  }
  // A DrawItem handler that records, then fills the row's left 10 by 10
  // units white through the render context it is given.
  static void DrawWhiteCorner(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract> owner,
                              const TAV::Array<Root::Variant>& arguments) {
    auto context = TAV::DynamicCast<GUI::RenderContext>(arguments[0].Get_Pointer());
    const Root::Rect area = AreaOf(arguments[1]);
    if (context) context->Func_DrawRectangle({area.m_X, area.m_Y, 10, 10}, kWhite, kWhite);
    Record(std::move(object), std::move(owner), arguments);
  }
  // A DrawItem handler that fills the whole row white.
  static void DrawWhiteRow(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract> owner,
                           const TAV::Array<Root::Variant>& arguments) {
    auto context = TAV::DynamicCast<GUI::RenderContext>(arguments[0].Get_Pointer());
    if (context) context->Func_DrawRectangle(AreaOf(arguments[1]), kWhite, kWhite);
    Record(std::move(object), std::move(owner), arguments);
  }
  // A DrawItem handler that records and cancels.
  static void CancelDraw(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract> owner,
                         const TAV::Array<Root::Variant>& arguments) {
    Record(std::move(object), std::move(owner), arguments);
    Root::SystemInfo::Set_CancelEvent(true);
  }
  // The runs of a chained handler that counts.
  static int& Chained() {
    static int chained = 0;
    return chained;
  }
  static void CountChained(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>,
                           const TAV::Array<Root::Variant>&) {
    ++Chained();
  }
  // A MeasureItem handler that makes row 0 40 units high.
  static void TallFirstRow(TAV::StrongPtr<TAV::Abstract>, TAV::StrongPtr<TAV::Abstract>,
                           const TAV::Array<Root::Variant>& arguments) {
    if (arguments[1].Get_Int() == 0) static_cast<Root::Rect*>(arguments[0].Get_VoidPointer())->m_Height = 40;
  }
  // The runs of one row's DrawItem handler.
  static std::vector<Root::Rect> DrawnAreas(int index) {
    std::vector<Root::Rect> areas;
    for (const HandlerRun& run : Runs())
      if (run.arguments.size() == 3 && run.arguments[2].Get_Int() == index) areas.push_back(AreaOf(run.arguments[1]));
    return areas;
  }
};

TEST_F(DatalessLists, ItIsCustomDrawnAndWithoutAWidgetHasNoSelection) {
  ListPtr list = GUI::DatalessListbox::Func__New();
  for (Theme theme : {Theme::E_Default, Theme::E_System, Theme::E_Custom}) {
    list->m_Theme = theme;
    EXPECT_EQ(list->Get_ConcreteTheme(), Theme::E_Custom);
  }
  list->evt_Selected = Internal();
  EXPECT_EQ(list->Get_SelectedIndex(), -1);
  list->Set_SelectedIndex(1);
  EXPECT_EQ(list->Get_SelectedIndex(), -1);
  EXPECT_TRUE(Runs().empty());
  list->Set_ItemCount(7);
  EXPECT_EQ(list->Get_ItemCount(), 7);
}

// ItemHeight 0 is measured from " " in the control's font once, when the
// widget is made, and kept and stored; a given one is used as it stands.
TEST_F(DatalessLists, AZeroRowHeightIsMeasuredOnceKeptAndStored) {
  const std::int32_t pixels = gui_application::instance()->measure_text(nullptr, " ", 0).y;
  const auto measured = static_cast<std::int32_t>(std::trunc(Root::SystemInfo::Func_UnscaleDpi(pixels)));
  ASSERT_GT(measured, 0);
  ListPtr list = Child([](GUI::DatalessListbox& l) { l.m_ItemHeight = 0; });
  EXPECT_EQ(list->m_ItemHeight, measured);
  EXPECT_EQ(Widget(*list)->get_style_record().item_height, pixels);
  TAV::SerialXMLWrite xml;
  TAV::StrongPtr<TAV::Abstract> object = list;
  xml.SerializeDynamic("Object", object);
  EXPECT_NE(xml.GetText().find("ItemHeight=\"" + std::to_string(measured) + "\""), String::npos) << xml.GetText();
  list->Func_Destroy();
  list->Func_Create();
  EXPECT_EQ(list->m_ItemHeight, measured);
}

// At 144 DPI a row of 20 units is 30 pixels; the scripts see the areas in
// units, and an Internal MeasureItem handler's change of its area (units)
// moves the rows after it.
TEST_F(DatalessLists, RowsAreScaledToPixelsAndReachScriptsInUnits) {
  Root::SystemInfo::Set_Dpi(144);
  ListPtr list = Child([](GUI::DatalessListbox& l) {
    l.evt_DrawItem = Internal();
    l.evt_MeasureItem = Internal(&TallFirstRow);
  });
  EXPECT_EQ(Widget(*list)->get_style_record().item_height, 30);
  Shown(*list->GetWidget());
  const std::vector<Root::Rect> first = DrawnAreas(0), second = DrawnAreas(1);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(first.back(), Root::Rect(0, 0, first.back().m_Width, 40));
  EXPECT_EQ(second.back().m_Y, 40);
  EXPECT_EQ(second.back().m_Height, 20);
}

// Without a MeasureItem script a row's rectangle still goes to units and
// back, truncated each way: unchanged at 96 DPI, 31 pixels become 30 at 144.
TEST_F(DatalessLists, AMeasurePassWithoutAScriptConvertsTheRectangleBothWays) {
  ListPtr list = Child();
  const struct {
    int dpi;
    gui_rect given, expected;
  } cases[] = {{96, {3, 31, 200, 31}, {3, 31, 200, 31}}, {144, {3, 31, 300, 31}, {3, 30, 300, 30}}};
  for (const auto& c : cases) {
    Root::SystemInfo::Set_Dpi(c.dpi);
    gui_row_draw_event measure(list->GetWidget(), nullptr, 1, c.given, true);
    GUI::gDatalessListboxListener.on_owner_draw(measure, KeyOf(*list));
    EXPECT_EQ(measure.rect, c.expected) << c.dpi;
    EXPECT_FALSE(measure.is_handled());
  }
}

// No DrawItem script: the list shows no item content and no highlight, the
// selected row included; with one, the row gets its highlight.
TEST_F(DatalessLists, WithoutADrawItemScriptNothingIsDrawnNotEvenTheHighlight) {
  ListPtr list = Child([](GUI::DatalessListbox& l) {
    l.m_SelectedBackgroundColor = kRed;
    l.m_SelectedBorderColor = kRed;
  });
  list->Set_SelectedIndex(0);
  EXPECT_NE(At(*list, 50, 10), PixelOf(kRed));
  list->evt_DrawItem = Internal();
  list->Func_Refresh({});
  EXPECT_EQ(At(*list, 50, 10), PixelOf(kRed));
}

// Beneath the script (BlendSelection false) every row is outlined and filled
// with the background colour, the selection's and then the hover's colours
// blended in; the script's drawing stays on top.
TEST_F(DatalessLists, BeneathTheScriptEveryRowGetsTheBackgroundAndTheBlendsSelectionFirst) {
  ListPtr list = Child([](GUI::DatalessListbox& l) {
    l.m_SelectedBackgroundColor = kHalfRed;
    l.m_SelectedBorderColor = kHalfRed;
    l.m_HoveringBackgroundColor = kHalfGreen;
    l.m_HoveringBorderColor = kHalfGreen;
    l.evt_DrawItem = Internal(&DrawWhiteCorner);
  });
  list->Set_SelectedIndex(1);
  MoveTo(*Widget(*list)->get_canvas(), {100, 30});
  ASSERT_EQ(Widget(*list)->get_hovered(), 1);
  // The blends keep part of the colours' transparency: the render context
  // lays the result over the row as the toolkit filled it.
  const Root::Color both = Root::Color::Func_Blend(Root::Color::Func_Blend(kBlue, kHalfRed), kHalfGreen);
  EXPECT_TRUE(Near(At(*list, 100, 30), PixelOf(Root::Color::Func_Blend(kBlue, both))))
      << std::hex << At(*list, 100, 30);
  EXPECT_EQ(At(*list, 100, 10), PixelOf(kBlue));
  EXPECT_EQ(At(*list, 100, 50), PixelOf(kBlue));
  EXPECT_EQ(At(*list, 5, 25), PixelOf(kWhite));
}

// Over the script (BlendSelection true) the selected row gets the
// selection's rectangle and then the hover's, after the script drew, also
// when the script cancels its event; other rows keep what it drew.
TEST_F(DatalessLists, OverTheScriptTheSelectionAndThenTheHoverArePainted) {
  for (const bool cancel : {false, true}) {
    ListPtr list = Child([&](GUI::DatalessListbox& l) {
      l.m_BlendSelection = true;
      l.m_SelectedBackgroundColor = kRed;
      l.m_SelectedBorderColor = kRed;
      l.m_HoveringBackgroundColor = kHalfGreen;
      l.m_HoveringBorderColor = kHalfGreen;
      l.evt_DrawItem = Internal(&DrawWhiteRow);
    });
    Step() = [cancel] { Root::SystemInfo::Set_CancelEvent(cancel); };
    list->Set_SelectedIndex(1);
    MoveTo(*Widget(*list)->get_canvas(), {100, 30});
    EXPECT_TRUE(Near(At(*list, 100, 30), PixelOf(Root::Color::Func_Blend(kRed, kHalfGreen)))) << cancel;
    EXPECT_EQ(At(*list, 100, 10), PixelOf(kWhite)) << cancel;
    Step() = nullptr;
    list->Func_Destroy();
  }
}

// A DrawItem script that cancels still has its chained script run after it,
// and the row's pass goes on: the toolkit event is marked handled.
TEST_F(DatalessLists, ACancelledDrawItemStillRunsItsChainedScript) {
  TAV::StrongPtr<Root::Script> chained = Internal(&CountChained);
  ListPtr list = Child([&](GUI::DatalessListbox& l) {
    l.m_ItemCount = 1;
    l.evt_DrawItem = Internal(&CancelDraw);
    l.evt_DrawItem->m_LinkedScript = chained;
  });
  Runs().clear();
  Chained() = 0;
  list->Func_Refresh({});
  Shown(*list->GetWidget());
  ASSERT_FALSE(Runs().empty());
  EXPECT_EQ(Chained(), static_cast<int>(Runs().size()));
}

// With a widget, setting SelectedIndex clears the selection and selects the
// row: one Selected when nothing was selected, two otherwise, the first seeing
// no selection.
TEST_F(DatalessLists, SettingTheSelectedIndexRaisesSelectedForEachChange) {
  ListPtr list = Child([](GUI::DatalessListbox& l) { l.evt_Selected = Internal(); });
  std::vector<int> seen;
  Step() = [&] { seen.push_back(list->Get_SelectedIndex()); };
  list->Set_SelectedIndex(0);
  EXPECT_EQ(seen, std::vector<int>({0}));
  list->Set_SelectedIndex(2);
  EXPECT_EQ(seen, std::vector<int>({0, -1, 2}));
  EXPECT_EQ(list->Get_SelectedIndex(), 2);
}

// A frozen list with handlers runs none of them and marks each event
// handled.
TEST_F(DatalessLists, AFrozenListRunsNoScriptAndMarksEachEventHandled) {
  ListPtr list = Child([](GUI::DatalessListbox& l) {
    l.evt_Selected = Internal();
    l.evt_DrawItem = Internal();
    l.evt_MeasureItem = Internal();
  });
  list->m_Frozen = true;
  Runs().clear();
  for (const bool measuring : {true, false}) {
    gui_row_draw_event row(list->GetWidget(), nullptr, 0, {0, 0, 200, 20}, measuring);
    GUI::gDatalessListboxListener.on_owner_draw(row, KeyOf(*list));
    EXPECT_TRUE(row.is_handled()) << measuring;
  }
  gui_event selected(list->GetWidget());
  GUI::gDatalessListboxListener.on_select(selected, KeyOf(*list));
  EXPECT_TRUE(selected.is_handled());
  list->Func_Refresh({});
  Shown(*list->GetWidget());
  EXPECT_TRUE(Runs().empty());
}

// A DrawItem script that keeps the render context it was given and destroys
// its list: after the pass the context is idle, and drawing with it logs the
// warning and draws nothing.
TEST_F(DatalessLists, AContextKeptByAScriptThatDestroysItsListDrawsNothingAfterThePass) {
  TAV::WeakPtr<GUI::DatalessListbox> weak;
  gui_widget* widget = nullptr;
  {
    ListPtr list = Child([](GUI::DatalessListbox& l) { l.m_ItemCount = 1; });
    list->evt_DrawItem = Internal(&KeepContextAndDestroy);
    weak = list;
    widget = list->GetWidget();
  }
  // The row is drawn again while only the list's parent holds it.
  widget->refresh(0, nullptr);
  Drain();
  ExpectKeptContextIdle(weak);
}

// Both highlight modes, at 96 and 144 DPI: the selected row hovered, the
// script drawing a white corner on each row.
TEST_F(DatalessLists, BothHighlightModesLookAsBefore) {
  const struct {
    const char* golden;
    bool blend;
    int dpi;
  } cases[] = {{"dataless_listbox_beneath_96", false, 96},
               {"dataless_listbox_over_96", true, 96},
               {"dataless_listbox_beneath_144", false, 144},
               {"dataless_listbox_over_144", true, 144}};
  for (const auto& c : cases) {
    Root::SystemInfo::Set_Dpi(c.dpi);
    ListPtr list = Child([&](GUI::DatalessListbox& l) {
      l.m_BlendSelection = c.blend;
      l.m_SelectedBackgroundColor = kHalfRed;
      l.m_SelectedBorderColor = kRed;
      l.m_HoveringBackgroundColor = kHalfGreen;
      l.m_HoveringBorderColor = Root::Color(0, 128, 0, 255);
      l.evt_DrawItem = Internal(&DrawWhiteCorner);
    });
    list->Set_SelectedIndex(1);
    MoveTo(*Widget(*list)->get_canvas(), {100, Widget(*list)->get_style_record().item_height * 3 / 2});
    EXPECT_TRUE(MatchesGolden(c.golden, Shown(*list->GetWidget()))) << c.golden;
    list->Func_Destroy();
  }
}

}  // namespace
}  // namespace tavtest
