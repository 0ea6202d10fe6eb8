// GUI.Container and GUI.Spacer on the registry of the runtime's description
// files, with real sizers on the headless window system: what the container
// hands its sizer and reads back, its one layout pass, the designer frame of
// a frozen container, styles and column counts the sizer has no rule for,
// and the spacer's widgets and its own Font and TextColor nodes.
#include <gtest/gtest.h>

#include <vector>

#include "GUIAPIFixture.h"
#include "engine/start/StartUp.h"
#include "kit/LogCapture.h"
#include "model/script/Script.h"
#include "model/text/Text.h"
#include "plugins/gui/controls/Container.h"
#include "plugins/gui/controls/Label.h"
#include "plugins/gui/controls/Spacer.h"
#include "plugins/gui/render/RenderContext.h"
#include "toolkit/Application.h"
#include "toolkit/Label.h"
#include "toolkit/Sizer.h"

namespace {

using GUI::Container;
using GUI::Control;
using GUI::Label;
using GUI::Spacer;
using Style = Container::Enum_Style;
using Alignment = Control::Enum_ControlAlignment;
using Theme = Control::Enum_ControlTheme;
using ControlPtr = TAV::StrongPtr<Control>;

// A toolkit label that counts the positions given to it.
class PlacedLabel : public gui_label {
 public:
  PlacedLabel() : gui_label("Probe", 0) {}
  void set_position(gui_point position) override {
    ++placements;
    gui_label::set_position(position);
  }
  int placements = 0;
};

// A control on a PlacedLabel that notes, when it is made, how often the
// siblings made before it had been placed by then.
class Probe : public TAV::ApiObject<Probe, Control> {
 public:
  void Func_Create() override {
    m_Widget.reset(new PlacedLabel());
    Control::Func_Create();
    if (const ControlPtr parent = LiveParent())
      for (const ControlPtr& sibling : parent->m_Children)
        if (sibling.Ptr() != this && sibling->GetWidget()) earlierPlacements += Placements(*sibling);
  }
  static int Placements(const Control& control) { return static_cast<PlacedLabel*>(control.GetWidget())->placements; }
  int earlierPlacements = 0;
};

class Containers : public tavtest::GUIWidgets {
 protected:
  void SetUp() override {
    GUIWidgets::SetUp();
    Root::SystemInfo::Set_Dpi(96);
  }

  // A container of the style holding `count` probes, not yet created.
  static TAV::StrongPtr<Container> WithProbes(Style style, int count, std::vector<TAV::StrongPtr<Probe>>& probes) {
    TAV::StrongPtr<Container> container = Container::Func__New();
    container->m_ContainerStyle = style;
    for (int i = 0; i < count; ++i) {
      probes.push_back(Probe::Func__New());
      container->Func__Add_Children(probes.back());
    }
    return container;
  }
  static gui_sizer& SizerOf(const Control& container) { return *static_cast<gui_sizer*>(container.GetWidget()); }
  static std::vector<gui_point> Positions(const std::vector<TAV::StrongPtr<Probe>>& probes) {
    std::vector<gui_point> positions;
    for (const auto& probe : probes) positions.push_back(probe->GetWidget()->get_position());
    return positions;
  }
};

TEST_F(Containers, TheChildrenJoinTheSizerWithTheirToolkitAlignmentAndWeight) {
  TAV::StrongPtr<Container> container = Container::Func__New();
  TAV::StrongPtr<Label> corner = Label::Func__New(), filling = Label::Func__New();
  corner->m_Alignment = Alignment::E_Left | Alignment::E_Top;
  filling->m_Alignment = Alignment::E_ExpandH | Alignment::E_ExpandV;
  filling->m_Weight = 3;
  container->Func__Add_Children(corner);
  container->Func__Add_Children(filling);
  container->Func_Create();
  EXPECT_EQ(SizerOf(*container).get_children(),
            (std::vector<gui_widget*>{corner->GetWidget(), filling->GetWidget()}));
  EXPECT_EQ(corner->GetWidget()->get_alignment(), 6);
  EXPECT_EQ(filling->GetWidget()->get_alignment(), 192);
  EXPECT_EQ(filling->GetWidget()->get_proportion(), 3);
  // Fixed (0) is the sizer's rule of leaving children where they are.
  EXPECT_EQ(SizerOf(*container).get_style() & 0x1F, GUI_SIZER_NONE);
}

TEST_F(Containers, CreationAsksForOneLayoutPassAfterTheLastChild) {
  std::vector<TAV::StrongPtr<Probe>> probes;
  TAV::StrongPtr<Container> container = WithProbes(Style::E_Vertical, 3, probes);
  container->Func_Create();
  // No child was placed before the last had joined.
  for (const auto& probe : probes) EXPECT_EQ(probe->earlierPlacements, 0);
  // As many placements as one request of a bare sizer gives the same three.
  gui_sizer bare(GUI_SIZER_VERTICAL, 1);
  std::vector<std::unique_ptr<PlacedLabel>> labels;
  for (const auto& probe : probes) {
    labels.push_back(std::make_unique<PlacedLabel>());
    labels.back()->set_font(probe->GetWidget()->get_font());
    bare.add_child(labels.back().get(), 0, 1, false);
  }
  bare.fit(false);
  for (std::size_t i = 0; i < probes.size(); ++i) {
    EXPECT_GT(Probe::Placements(*probes[i]), 0) << i;
    EXPECT_EQ(Probe::Placements(*probes[i]), labels[i]->placements) << i;
  }
  // Stacked top to bottom.
  const std::vector<gui_point> at = Positions(probes);
  EXPECT_LT(at[0].y, at[1].y);
  EXPECT_LT(at[1].y, at[2].y);
  while (!bare.get_children().empty()) bare.remove_child(bare.get_children().back());
  // Without children: a sizer and nothing to lay out.
  TAV::StrongPtr<Container> empty = Container::Func__New();
  empty->m_ContainerStyle = Style::E_Vertical;
  empty->Func_Create();
  EXPECT_TRUE(SizerOf(*empty).get_children().empty());
  EXPECT_FALSE(SizerOf(*empty).is_layout_pending());
}

TEST_F(Containers, TheStyleFollowsTheSizerAndTheSameStyleDoesNothing) {
  std::vector<TAV::StrongPtr<Probe>> probes;
  TAV::StrongPtr<Container> container = WithProbes(Style::E_Vertical, 2, probes);
  container->Func_Create();
  gui_sizer& sizer = SizerOf(*container);
  const std::int32_t upper = 0x0A00 | 0x40;
  sizer.set_style(sizer.get_style() | upper);
  const int placed = Probe::Placements(*probes[0]);
  container->Set_ContainerStyle(Style::E_Vertical);
  EXPECT_EQ(sizer.get_style(), GUI_SIZER_VERTICAL | upper);
  EXPECT_EQ(Probe::Placements(*probes[0]), placed);
  // Grid: the upper 27 bits kept, the low five 8, the children laid out.
  container->Set_ContainerStyle(Style::E_Grid);
  EXPECT_EQ(sizer.get_style(), GUI_SIZER_GRID | upper);
  EXPECT_GT(Probe::Placements(*probes[0]), placed);
  EXPECT_EQ(container->Get_ContainerStyle(), Style::E_Grid);
  // Read back from the sizer's word: the highest of the five bits wins.
  sizer.set_style(GUI_SIZER_VERTICAL | GUI_SIZER_FLEXGRID);
  EXPECT_EQ(container->Get_ContainerStyle(), Style::E_FlexGrid);
  sizer.set_style(upper);
  EXPECT_EQ(container->Get_ContainerStyle(), Style::E_FlexGrid);
  // A column count of 0 is one column once created; a new count asks for no
  // layout pass.
  EXPECT_EQ(container->m_ColumnCount, 0);
  EXPECT_EQ(container->Get_ColumnCount(), 1);
  const int before = Probe::Placements(*probes[0]);
  container->Set_ColumnCount(3);
  EXPECT_EQ(sizer.get_count(), 3);
  EXPECT_EQ(Probe::Placements(*probes[0]), before);
  // Margin is data only.
  const std::vector<gui_point> at = Positions(probes);
  container->m_Margin = 25;
  probes[0]->Func_UpdateSize();
  EXPECT_EQ(Positions(probes), at);
}

// A container given a render context lets it go when it is destroyed; the
// context a script still holds lives on, unbound.
TEST_F(Containers, DestroyReleasesAHeldRenderContext) {
  std::vector<TAV::StrongPtr<Probe>> probes;
  TAV::StrongPtr<Container> container = WithProbes(Style::E_Vertical, 1, probes);
  container->Func_Create();
  TAV::StrongPtr<GUI::RenderContext> context = GUI::RenderContext::Func__New2(container);
  container->m_RenderContext = context;
  container->Func_Destroy();
  EXPECT_FALSE(container->m_RenderContext);
  EXPECT_TRUE(context);
  container->Func_Create();
  container->Func_Destroy();
  EXPECT_FALSE(container->m_RenderContext);
}

TEST_F(Containers, AFrozenContainerThatLaysOutKeepsItsBorderAcrossStyles) {
  const struct {
    bool frozen;
    Style style;
    std::int32_t pixels;
  } cases[] = {
      {true, Style::E_Vertical, 7}, {true, Style::E_Fixed, 3}, {true, Style::E_Grid, 7},
      {false, Style::E_Vertical, 3}, {false, Style::E_Fixed, 3},
  };
  for (bool frozen : {true, false}) {
    TAV::StrongPtr<Container> container = Container::Func__New();
    container->m_Frozen = frozen;
    container->m_Border = 3;
    container->m_ContainerStyle = Style::E_FlexGrid;
    container->Func_Create();
    for (const auto& c : cases) {
      if (c.frozen != frozen) continue;
      SCOPED_TRACE(static_cast<int>(c.style));
      container->Set_ContainerStyle(c.style);
      EXPECT_EQ(container->GetWidget()->get_border(), c.pixels);
      EXPECT_EQ(container->Get_Border(), 3);
      EXPECT_EQ(container->m_Border, 3);
    }
  }
}

// A style the sizer has no rule for and a column count below one on a live
// grid: children are still taken, layout requests run, nothing divides by
// zero, and under no rule the children stay where they were.
TEST_F(Containers, StylesAndColumnCountsWithoutARuleLeaveTheChildrenInPlace) {
  for (int style : {5, 7, -1, 99}) {
    SCOPED_TRACE(style);
    std::vector<TAV::StrongPtr<Probe>> probes;
    TAV::StrongPtr<Container> container = WithProbes(Style::E_Vertical, 2, probes);
    container->Func_Create();
    const std::vector<gui_point> at = Positions(probes);
    container->Set_ContainerStyle(static_cast<Style>(style));
    EXPECT_EQ(SizerOf(*container).get_style() & 0x1F, 0);
    probes.push_back(Probe::Func__New());
    container->Func__Add_Children(probes.back());
    probes[0]->Set_Weight(2);
    probes[1]->Func_UpdateSize();
    SizerOf(*container).layout();
    SizerOf(*container).fit(true);
    EXPECT_EQ(SizerOf(*container).get_children().size(), 3u);
    EXPECT_EQ(Positions(probes)[0], at[0]);
    EXPECT_EQ(Positions(probes)[1], at[1]);
  }
  for (Style style : {Style::E_Grid, Style::E_FlexGrid}) {
    for (int count : {0, -3}) {
      std::vector<TAV::StrongPtr<Probe>> probes;
      TAV::StrongPtr<Container> container = WithProbes(style, 3, probes);
      container->m_ColumnCount = 2;
      container->Func_Create();
      container->Set_ColumnCount(count);
      EXPECT_EQ(container->m_ColumnCount, count);
      EXPECT_EQ(container->Get_ColumnCount(), 1);
      probes.push_back(Probe::Func__New());
      container->Func__Add_Children(probes.back());
      SizerOf(*container).layout();
      SizerOf(*container).fit(true);
      EXPECT_EQ(SizerOf(*container).get_children().size(), 4u);
    }
  }
}

TEST_F(Containers, TheStoredFormHoldsTheThreeIntegersBeforeTheControlsMembers) {
  TAV::StrongPtr<Container> container = Container::Func__New();
  container->m_Name = "box";
  container->m_ContainerStyle = Style::E_FlexGrid;
  container->m_Margin = 5;
  container->m_ColumnCount = 2;
  container->m_EditorDraw = Root::Script::Func__New();
  container->Func__Add_Children(Spacer::Func__New());
  const String xml = Root::Text::Func_WriteXMLObject(container, false);
  EXPECT_NE(xml.find("ContainerStyle=\"FlexGrid\""), String::npos) << xml;
  EXPECT_LT(xml.find("ColumnCount"), xml.find("Children")) << xml;
  EXPECT_EQ(xml.find("EditorDraw"), String::npos) << xml;
  TAV::StrongPtr<TAV::Abstract> read = Root::Text::Func_ReadXMLObject(xml, Container::sType.lock(), false);
  ASSERT_TRUE(read);
  auto& copy = static_cast<Container&>(*read);
  EXPECT_EQ(copy.m_ContainerStyle, Style::E_FlexGrid);
  EXPECT_EQ(copy.m_Margin, 5);
  EXPECT_EQ(copy.m_ColumnCount, 2);
  ASSERT_EQ(copy.m_Children.size(), 1);
  EXPECT_TRUE(copy.m_Children.at(0)->IsA(Spacer::sType.lock()));
  // Compared by the integers, not by the editor's event; a clone has its
  // own copy of that event.
  TAV::StrongPtr<Container> clone = container->Func__Clone();
  ASSERT_TRUE(clone->m_EditorDraw);
  EXPECT_NE(clone->m_EditorDraw.Ptr(), container->m_EditorDraw.Ptr());
  clone->m_CloneSource.reset();
  clone->m_Children.clear();
  container->m_Children.clear();
  clone->m_EditorDraw = nullptr;
  EXPECT_TRUE(*clone == *container);
  clone->m_Margin = 6;
  EXPECT_FALSE(*clone == *container);
}

// The deepest nesting of containers that the writer stores (it refuses
// objects nested past 25 members) stays well within the XML reader's 100
// elements, and reads back whole; one container more is not stored.
TEST_F(Containers, TheDeepestStoredNestingReadsBack) {
  auto nested = [](int count) {
    TAV::StrongPtr<Container> outer = Container::Func__New();
    Container* inner = outer.Ptr();
    for (int i = 1; i < count; ++i) {
      TAV::StrongPtr<Container> next = Container::Func__New();
      inner->Func__Add_Children(next);
      inner = next.Ptr();
    }
    return outer;
  };
  tavtest::LogCapture log;
  const String xml = Root::Text::Func_WriteXMLObject(nested(12), true);
  ASSERT_EQ(log.Count(), 0u);
  // The elements' depth: each start tag opens one, an end tag or "/>" closes it.
  int depth = 0, deepest = 0;
  for (size_t at = xml.find('<'); at != String::npos; at = xml.find('<', at + 1)) {
    if (xml[at + 1] == '?') continue;
    if (xml[at + 1] == '/') {
      --depth;
      continue;
    }
    deepest = std::max(deepest, ++depth);
    if (xml[xml.find('>', at) - 1] == '/') --depth;
  }
  EXPECT_LT(deepest, 50) << xml;
  TAV::StrongPtr<TAV::Abstract> read = Root::Text::Func_ReadXMLObject(xml, Container::sType.lock(), true);
  ASSERT_TRUE(read);
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_EQ(Root::Text::Func_WriteXMLObject(read, true), xml);
  EXPECT_EQ(Root::Text::Func_WriteXMLObject(nested(13), true), "");
}

TEST_F(Containers, ContainersAndSpacersAreSystemThemedWhateverTheirTheme) {
  for (Theme theme : {Theme::E_Default, Theme::E_System, Theme::E_Custom}) {
    TAV::StrongPtr<Container> container = Container::Func__New();
    TAV::StrongPtr<Spacer> spacer = Spacer::Func__New();
    container->Set_Theme(theme);
    spacer->Set_Theme(theme);
    EXPECT_EQ(container->Get_ConcreteTheme(), Theme::E_System);
    EXPECT_EQ(spacer->Get_ConcreteTheme(), Theme::E_System);
    EXPECT_EQ(spacer->m_CurrentTheme, Theme::E_System);
  }
}

TEST_F(Containers, AFrozenSpacerIsASizerAndAnyOtherASpacerWidget) {
  for (bool frozen : {true, false}) {
    TAV::StrongPtr<Spacer> spacer = Spacer::Func__New();
    spacer->m_Frozen = frozen;
    spacer->Func_Create();
    gui_widget* widget = spacer->GetWidget();
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->get_type_id(), frozen ? gui_type::sizer : gui_type::spacer);
    if (frozen) {
      EXPECT_EQ(widget->get_style(), GUI_SIZER_NONE);
      EXPECT_EQ(static_cast<gui_sizer*>(widget)->get_count(), 1);
    }
  }
}

using SpacerNodes = tavtest::GUINodes;

TEST_F(SpacerNodes, TheSpacersOwnTextColorStoresOnlyAndTheControlsGoesThroughItsSetter) {
  TAV::StrongPtr<Spacer> spacer = Spacer::Func__New();
  spacer->Func_Create();
  gui_widget* widget = spacer->GetWidget();
  SetGlobal("spacer", spacer, Spacer::sType.lock());
  EXPECT_EQ(Try("spacer.TextColor = Root.Color._New2(10, 20, 30, 255)"), "");
  EXPECT_EQ(spacer->m_TextColor, Root::Color(10, 20, 30, 255));
  EXPECT_FALSE(spacer->m__Override_TextColor);
  EXPECT_EQ(widget->get_style() & gui_style::foreground_set, 0);
  gui_font* const font = widget->get_font();
  EXPECT_EQ(Try("spacer.Font = Root.FontParameters._New2('DejaVu Sans', 14)"), "");
  EXPECT_EQ(spacer->m_Font.m_Size, 14);
  EXPECT_EQ(widget->get_font(), font);
  // The control's node on the same object pushes to the widget.
  EXPECT_EQ(Try("GUI.Control._Set_TextColor(spacer, Root.Color._New2(1, 2, 3, 255))"), "");
  EXPECT_EQ(spacer->m_TextColor, Root::Color(1, 2, 3, 255));
  EXPECT_NE(widget->get_style() & gui_style::foreground_set, 0);
  EXPECT_EQ(widget->get_foreground(), gui_color(1, 2, 3, 255));
  spacer->Func_Destroy();
}

}  // namespace
