// GUI.Panel on real toolkit panels on the headless window system: the
// content it shows, the colours and the style its widget gets, its editor's
// draw event from a paint of the content area (with and without a render
// context, cancelled, or destroying the panel), a panel showing its
// content with scroll bars against a golden image, and a column of 10,000
// labels shown at its start and at its end as a short column shows them.
#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "EventFixture.h"
#include "kit/LogCapture.h"
#include "model/system/SystemInfo.h"
#include "platform/kit/Golden.h"
#include "plugins/gui/controls/Container.h"
#include "plugins/gui/controls/Label.h"
#include "plugins/gui/controls/Panel.h"
#include "plugins/gui/render/RenderContext.h"
#include "toolkit/Panel.h"

namespace tavtest {
namespace {

using PanelPtr = TAV::StrongPtr<GUI::Panel>;
using Theme = GUI::Control::Enum_ControlTheme;
using GUI::RenderContext;

class Panels : public GUIEvents {
 protected:
  void TearDown() override {
    Root::SystemInfo::Set_CancelEvent(false);
    GUIEvents::TearDown();
  }
  // A live 100 × 60 panel with `children` buttons of 110 × 70, set up by
  // `prepare` before it gets its widget.
  PanelPtr Child(int children, const std::function<void(GUI::Panel&)>& prepare = {}) {
    return PlaceChild<GUI::Panel>(
        [&](GUI::Panel& panel) {
          for (int i = 0; i < children; ++i) {
            TAV::StrongPtr<GUI::Button> button = GUI::Button::Func__New();
            button->m_Name = "B" + std::to_string(i);
            button->m_Text = "Content " + std::to_string(i);
            button->m_Size = {110, 70};
            panel.Func__Add_Children(button);
          }
          if (prepare) prepare(panel);
        },
        {10, 10, 100, 60});
  }
  static gui_panel* Widget(const GUI::Panel& panel) { return dynamic_cast<gui_panel*>(panel.GetWidget()); }
  // One paint of the content area through the panel's listener; whether it
  // was marked handled.
  static bool Paint(GUI::Panel& panel) {
    gui_paint_event event(Widget(panel)->get_holder(), {0, 0, 50, 40});
    GUI::gPanelListener.on_paint(event, reinterpret_cast<std::intptr_t>(&panel.mWeakThis));
    event.finish();
    return event.is_handled();
  }
};

TEST_F(Panels, OnlyTheLastChildWithAWidgetIsTheContent) {
  PanelPtr panel = Child(3);
  ASSERT_TRUE(Widget(*panel));
  for (const auto& child : panel->m_Children) EXPECT_TRUE(child->GetWidget());
  EXPECT_EQ(Widget(*panel)->get_content(), panel->m_Children[2]->GetWidget());
  PanelPtr empty = Child(0);
  EXPECT_EQ(Widget(*empty)->get_content(), nullptr);
}

// Five colours always, unset ones as zero; the custom-drawn bit only for
// the Custom theme.
TEST_F(Panels, TheWidgetGetsTheFiveColoursAndItsStyle) {
  const struct {
    Theme theme;
    std::int32_t style;
  } cases[] = {{Theme::E_Default, 2}, {Theme::E_System, 2}, {Theme::E_Custom, static_cast<std::int32_t>(0x80000002u)}};
  for (const auto& c : cases) {
    PanelPtr panel = Child(1, [&](GUI::Panel& p) {
      p.Set_Theme(c.theme);
      p.m_ArrowColor = Root::Color(10, 20, 30, 255);
    });
    EXPECT_EQ(Widget(*panel)->get_style() & (gui_style::custom | GUI_SCROLL_HORIZONTAL), c.style);
    const gui_property_map properties = Widget(*panel)->get_properties();
    EXPECT_EQ(properties.size(), 5u);
    for (const char* key : {"scrollbar-background-color", "scrollbar-scrollbar-color", "scrollbar-light-border-color",
                            "scrollbar-dark-border-color"})
      EXPECT_EQ(std::get<gui_color>(properties.at(key)), gui_color(0, 0, 0, 0)) << key;
    EXPECT_EQ(gui_style::get_color(properties, "scrollbar-arrow-color", {}), gui_color(10, 20, 30, 255));
    panel->Func_Destroy();
  }
}

// EditorDraw runs only with a valid script and a render context (frozen or
// not); the paint is handled when the script cancels; the context never
// keeps the painter, even when the script destroyed the panel.
TEST_F(Panels, APaintRaisesEditorDrawThroughTheRenderContext) {
  const struct {
    bool script, context, frozen, cancel, destroy;
    bool raised, handled;
  } cases[] = {
      {false, true, false, false, false, false, false}, {true, false, false, false, false, false, false},
      {true, true, false, false, false, true, false},   {true, true, true, false, false, true, false},
      {true, true, false, true, false, true, true},     {true, true, false, false, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.script << c.context << c.frozen << c.cancel << c.destroy);
    Runs().clear();
    TAV::StrongPtr<RenderContext> context = c.context ? RenderContext::Func__New() : nullptr;
    PanelPtr panel = Child(1, [&](GUI::Panel& p) {
      if (c.script) p.m_EditorDraw = Internal();
      p.m_RenderContext = context;
    });
    Runs().clear();
    panel->m_Frozen = c.frozen;
    bool painting = false;
    GUI::Panel* raw = panel.Ptr();
    Step() = [&] {
      painting = context && context->GetPainter();
      if (c.cancel) Root::SystemInfo::Set_CancelEvent(true);
      if (c.destroy) raw->Func_Destroy();
    };
    EXPECT_EQ(Paint(*panel), c.handled);
    Step() = nullptr;
    Root::SystemInfo::Set_CancelEvent(false);
    EXPECT_EQ(Runs().size(), c.raised ? 1u : 0u);
    if (c.raised) {
      EXPECT_TRUE(painting);
    }
    if (context) {
      EXPECT_FALSE(context->GetPainter());
    }
    panel->m_Frozen = false;
    panel->Func_Destroy();
    GUI::Func_Tick();
  }
}

// A panel of a vertical column of the labels "L<first>" to "L<last>": what
// shows of its content at the start and, scrolled, at the end.
class LabelColumns : public Panels {
 protected:
  struct Views {
    platform::ui::Surface start, end;
  };
  Views Column(int first, int last) {
    PanelPtr panel = PlaceChild<GUI::Panel>(
        [&](GUI::Panel& p) {
          TAV::StrongPtr<GUI::Container> column = GUI::Container::Func__New();
          column->m_ContainerStyle = GUI::Container::Enum_Style::E_Vertical;
          for (int i = first; i <= last; ++i) {
            TAV::StrongPtr<GUI::Label> label = GUI::Label::Func__New();
            label->Set_Text("L" + std::to_string(i));
            label->Set_Font({"DejaVu Sans", 12, 0.f, false, false});
            column->Func__Add_Children(label);
          }
          p.Func__Add_Children(column);
        },
        {10, 10, 100, 60});
    gui_panel* widget = Widget(*panel);
    EXPECT_TRUE(widget->is_vertical_shown());
    EXPECT_FALSE(widget->is_horizontal_shown());
    Views views;
    views.start = ContentShown(*widget);
    // The bar clamps the position to its last page and tells the panel.
    widget->get_vertical_bar()->set_scroll_pos(INT32_MAX);
    views.end = ContentShown(*widget);
    panel->Func_Destroy();
    GUI::Func_Tick();
    return views;
  }
  // The holder's picture less the bars over it.
  platform::ui::Surface ContentShown(gui_panel& widget) {
    const platform::ui::Surface holder = Shown(*widget.get_holder());
    const gui_rect visible = widget.get_visible_area();
    platform::ui::Surface picture(visible.width, visible.height);
    for (int y = 0; y < visible.height; ++y)
      for (int x = 0; x < visible.width; ++x) picture.At(x, y) = holder.At(x, y);
    return picture;
  }
  static ::testing::AssertionResult Same(const platform::ui::Surface& a, const platform::ui::Surface& b) {
    if (a.width != b.width || a.height != b.height)
      return ::testing::AssertionFailure() << a.width << "x" << a.height << " vs " << b.width << "x" << b.height;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x)
        if (a.At(x, y) != b.At(x, y)) return ::testing::AssertionFailure() << "differs at " << x << ", " << y;
    return ::testing::AssertionSuccess();
  }
};

// 10,000 labels are far past the window system's 16-bit coordinates.
TEST_F(LabelColumns, TenThousandLabelsShowTheirStartAndTheirEndAsAShortColumnDoes) {
  const platform::ui::Surface start = Column(1, 10).start;
  const platform::ui::Surface end = Column(9991, 10000).end;
  ASSERT_FALSE(Same(start, end));  // the two parts differ, so each comparison means something
  const Views all = Column(1, 10000);
  EXPECT_TRUE(Same(all.start, start));
  EXPECT_TRUE(Same(all.end, end));
}

TEST_F(Panels, APanelShowsItsContentWithScrollBars) {
  PanelPtr panel = Child(1);
  EXPECT_TRUE(Widget(*panel)->is_vertical_shown());
  EXPECT_TRUE(Widget(*panel)->is_horizontal_shown());
  EXPECT_TRUE(MatchesGolden("panel_scrolled_content", Shown(*panel->GetWidget())));
}

}  // namespace
}  // namespace tavtest
