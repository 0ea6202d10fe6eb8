// GUI.Control and GUI.Label on the registry of the runtime's description
// files, with real toolkit widgets on the headless window system: what the
// control pushes to its widget and reads back, its lifecycle, copies and
// clones, the tree and its positions, and the faults mended.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "GUIAPIFixture.h"
#include "base/AbstractMeta.h"
#include "base/Variant.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/start/StartUp.h"
#include "kit/LogCapture.h"
#include "model/script/Script.h"
#include "model/text/Text.h"
#include "plugins/gui/control/Control.h"
#include "plugins/gui/controls/Label.h"
#include "plugins/gui/window/Window.h"
#include "platform/ui/Windows.h"
#include "platform/ui/controls/Controls.h"
#include "toolkit/Application.h"
#include "toolkit/Label.h"
#include "toolkit/Sizer.h"

namespace {

using GUI::Control;
using GUI::Label;
using ControlPtr = TAV::StrongPtr<Control>;
using Alignment = Control::Enum_ControlAlignment;
using Theme = Control::Enum_ControlTheme;

// A control whose widget is a sizer, as the container classes will make:
// by default one that leaves its children where the program puts them.
class Box : public TAV::ApiObject<Box, Control> {
 public:
  void Func_Create() override {
    m_Widget.reset(new gui_sizer(mStyle, 1));
    Control::Func_Create();
  }
  std::int32_t mStyle = GUI_SIZER_NONE;
};

class Controls : public tavtest::GUIWidgets {
 protected:

  static TAV::StrongPtr<Label> NewLabel(const String& name = "") {
    TAV::StrongPtr<Label> label = Label::Func__New();
    label->m_Name = name;
    return label;
  }
  static TAV::StrongPtr<Box> NewBox() {
    TAV::StrongPtr<Box> box = Box::Func__New();
    box->Func_Create();
    return box;
  }
  // The node "GUI.Window" as the control's type: a window until the window
  // class exists.
  static void MakeWindow(Control& control) { control.GetMeta().SetOverrideType(GUI::Window::sType.lock()); }
  // The widget's own shown flag (its parents here are never shown).
  static bool Shown(const gui_widget& widget) {
    return (platform::ui::GetWindowStyle(widget.get_handle()) & platform::ui::Style::Visible) != 0;
  }
  static std::vector<Control*> Children(const Control& control) {
    std::vector<Control*> children;
    for (const ControlPtr& child : control.m_Children) children.push_back(child.Ptr());
    return children;
  }
};

TEST_F(Controls, TheSizeFollowsTheExpansionFlagsOfZeroAxes) {
  const struct {
    Root::Vector2 before, after;
    Alignment alignment, expected;
  } cases[] = {
      {{0.f, 0.f}, {100.f, 0.f}, Alignment::E_ExpandH | Alignment::E_ExpandV, Alignment::E_ExpandV},
      {{100.f, 50.f}, {0.f, 50.f}, Alignment::E_Top, Alignment::E_Top | Alignment::E_ExpandH},
      {{100.f, 50.f}, {200.f, 60.f}, Alignment::E_CenterH, Alignment::E_CenterH},
      {{100.f, 50.f}, {100.f, 0.f}, Alignment{}, Alignment::E_ExpandV},
  };
  for (bool live : {false, true}) {
    for (const auto& c : cases) {
      TAV::StrongPtr<Box> box = NewBox();
      TAV::StrongPtr<Label> label = NewLabel();
      if (live) box->Func__Add_Children(label);
      label->Set_Size(c.before);
      label->Set_Alignment(c.alignment);
      label->Set_Size(c.after);
      EXPECT_EQ(label->Get_Alignment(), c.expected) << live;
      EXPECT_EQ(label->m_CachedSize, c.after);
    }
  }
}

TEST_F(Controls, CreationPushesNoZeroSizeOrPositionAndScalesTheOthers) {
  Root::SystemInfo::Set_Dpi(144);
  TAV::StrongPtr<Box> box = NewBox();
  TAV::StrongPtr<Label> still = NewLabel();
  TAV::StrongPtr<Label> placed = NewLabel();
  placed->m_Position = {10.f, 20.f};
  placed->m_Size = {50.f, 30.f};
  box->Func__Add_Children(still);
  box->Func__Add_Children(placed);
  EXPECT_EQ(still->GetWidget()->get_position(), gui_point(0, 0));
  EXPECT_EQ(still->GetWidget()->get_requested_size(), gui_size());
  EXPECT_EQ(placed->GetWidget()->get_position(), gui_point(15, 30));
  EXPECT_EQ(placed->GetWidget()->get_requested_size(), gui_size(75, 45));
  EXPECT_TRUE(placed->m_Cached);
  EXPECT_EQ(placed->Get_Position(), Root::Vector2(10.f, 20.f));
}

TEST_F(Controls, AChildOfAWindowNeverPushesItsPosition) {
  TAV::StrongPtr<Box> window = Box::Func__New();
  MakeWindow(*window);
  window->Func_Create();
  TAV::StrongPtr<Label> child = NewLabel();
  child->m_Position = {7.f, 8.f};
  window->Func__Add_Children(child);
  EXPECT_EQ(child->GetWidget()->get_position(), gui_point(0, 0));
  child->Set_Position({9.f, 9.f});
  EXPECT_EQ(child->GetWidget()->get_position(), gui_point(0, 0));
  EXPECT_EQ(child->m_CachedPosition, Root::Vector2(9.f, 9.f));
  // Under any other parent it does.
  TAV::StrongPtr<Box> box = NewBox();
  child->Func_ChangeParent(box, 0);
  child->Set_Position({9.f, 9.f});
  EXPECT_EQ(child->GetWidget()->get_position(), gui_point(9, 9));
}

TEST_F(Controls, TransparentColoursLeaveTheWidgetsOwnAndClearItsStyleBit) {
  TAV::StrongPtr<Box> box = NewBox();
  TAV::StrongPtr<Label> label = NewLabel();
  box->Func__Add_Children(label);
  gui_widget* widget = label->GetWidget();
  EXPECT_EQ(widget->get_style() & (gui_style::background_set | gui_style::foreground_set), 0);
  label->Set_BackgroundColor({10, 20, 30, 255});
  label->Set_TextColor({1, 2, 3, 255});
  EXPECT_NE(widget->get_style() & gui_style::background_set, 0);
  EXPECT_NE(widget->get_style() & gui_style::foreground_set, 0);
  EXPECT_EQ(widget->get_background(), gui_color(10, 20, 30, 255));
  EXPECT_NE(widget->native().brush, platform::gdi::kNoObject);
  EXPECT_EQ(label->Get_TextColor(), Root::Color(1, 2, 3, 255));
  label->Set_BackgroundColor({10, 20, 30, 0});
  label->Set_TextColor({0, 0, 0, 0});
  EXPECT_EQ(widget->get_style() & (gui_style::background_set | gui_style::foreground_set), 0);
  EXPECT_EQ(widget->native().brush, platform::gdi::kNoObject);
  // The stored colours stay what was set; the same widget.
  EXPECT_EQ(label->Get_BackgroundColor(), Root::Color(10, 20, 30, 0));
  EXPECT_EQ(label->GetWidget(), widget);
  // Set again, the colour is the widget's once more.
  label->Set_BackgroundColor({10, 20, 30, 255});
  EXPECT_NE(widget->native().brush, platform::gdi::kNoObject);
}

TEST_F(Controls, TheThemeChoosesTheWidgetAndTheSameConcreteThemeOnlyRepaints) {
  TAV::StrongPtr<Box> box = NewBox();
  TAV::StrongPtr<Label> label = NewLabel();
  EXPECT_EQ(label->Get_ConcreteTheme(), Theme::E_System);
  box->Func__Add_Children(label);
  gui_widget* native = label->GetWidget();
  EXPECT_EQ(platform::ui::GetClassName(native->get_handle()), platform::ui::kStaticClass);
  label->Set_Theme(Theme::E_Custom);
  EXPECT_EQ(label->m_CurrentTheme, Theme::E_Custom);
  gui_widget* custom = label->GetWidget();
  ASSERT_NE(custom, nullptr);
  EXPECT_NE(custom, native);
  EXPECT_NE(platform::ui::GetClassName(custom->get_handle()), platform::ui::kStaticClass);
  label->Set_Theme(Theme::E_System);
  EXPECT_NE(label->GetWidget(), custom);
  EXPECT_EQ(platform::ui::GetClassName(label->GetWidget()->get_handle()), platform::ui::kStaticClass);
  gui_widget* again = label->GetWidget();
  label->Set_Theme(Theme::E_Default);
  EXPECT_EQ(label->GetWidget(), again);
  EXPECT_EQ(label->m_CurrentTheme, Theme::E_System);
  EXPECT_EQ(Children(*box), std::vector<Control*>{label.Ptr()});
}

TEST_F(Controls, DestroyThenCreateKeepsPositionAndSizeAndLeavesTheParent) {
  TAV::StrongPtr<Box> box = NewBox();
  TAV::StrongPtr<Label> label = NewLabel();
  box->Func__Add_Children(label);
  label->Set_Position({5.f, 6.f});
  label->Set_Size({40.f, 20.f});
  label->Func_Destroy();
  EXPECT_EQ(label->GetWidget(), nullptr);
  EXPECT_TRUE(box->m_Children.empty());
  EXPECT_FALSE(label->m_Parent.lock());
  // Read back from the widget meanwhile, the stored values are overwritten
  // by the cached ones at the next creation.
  label->m_Position = {1.f, 1.f};
  label->m_Size = {1.f, 1.f};
  label->Func_Create();
  EXPECT_EQ(label->GetWidget()->get_position(), gui_point(5, 6));
  EXPECT_EQ(label->GetWidget()->get_requested_size(), gui_size(40, 20));
  EXPECT_EQ(label->m_Position, Root::Vector2(5.f, 6.f));
  // The old widget waits for the tick in the released queue.
  EXPECT_EQ(GUI::s_ReleasedWidgets.size(), 1u);
}

TEST_F(Controls, RecreateRebuildsOneWidgetAndKeepsTheSiblingsInOrder) {
  TAV::StrongPtr<Box> box = NewBox();
  TAV::StrongPtr<Label> first = NewLabel("first"), second = NewLabel("second"), third = NewLabel("third");
  for (const auto& label : {first, second, third}) box->Func__Add_Children(label);
  second->Set_Visible(false);
  gui_widget* widgets[] = {first->GetWidget(), second->GetWidget(), third->GetWidget()};
  second->Func_Recreate();
  EXPECT_EQ(Children(*box), (std::vector<Control*>{first.Ptr(), second.Ptr(), third.Ptr()}));
  EXPECT_EQ(first->GetWidget(), widgets[0]);
  EXPECT_NE(second->GetWidget(), widgets[1]);
  EXPECT_EQ(third->GetWidget(), widgets[2]);
  const auto& laid = static_cast<gui_container*>(box->GetWidget())->get_children();
  // The later siblings rejoin the layout in their order.
  EXPECT_EQ(laid, (std::vector<gui_widget*>{widgets[0], second->GetWidget(), widgets[2]}));
  // Shown, though Visible stays false.
  EXPECT_TRUE(Shown(*second->GetWidget()));
  EXPECT_FALSE(second->m_Visible);
}

TEST_F(Controls, RecreateSkipsLaterSiblingsThatHaveNoWidget) {
  TAV::StrongPtr<Box> box = NewBox();
  TAV::StrongPtr<Label> first = NewLabel(), bare = NewLabel();
  box->Func__Add_Children(first);
  box->Func__InsertAt_Children(1, bare);  // no widget
  ASSERT_EQ(bare->GetWidget(), nullptr);
  first->Func_Recreate();
  EXPECT_NE(first->GetWidget(), nullptr);
  // Re-added through _Add_, the sibling gets its widget now.
  EXPECT_NE(bare->GetWidget(), nullptr);
  EXPECT_EQ(Children(*box), (std::vector<Control*>{first.Ptr(), bare.Ptr()}));
}

TEST_F(Controls, EnabledCascadesAndAFrozenControlsWidgetStaysEnabled) {
  TAV::StrongPtr<Box> box = NewBox();
  TAV::StrongPtr<Box> inner = Box::Func__New();
  TAV::StrongPtr<Label> deep = NewLabel(), frozen = NewLabel();
  frozen->m_Frozen = true;
  box->Func__Add_Children(inner);
  inner->Func__Add_Children(deep);
  box->Func__Add_Children(frozen);
  box->Set_Enabled(false);
  for (const ControlPtr& control : {ControlPtr(inner), ControlPtr(deep), ControlPtr(frozen)})
    EXPECT_FALSE(control->m_Enabled);
  EXPECT_FALSE(deep->GetWidget()->is_enabled());
  EXPECT_FALSE(deep->Get_Enabled());
  EXPECT_TRUE(frozen->GetWidget()->is_enabled());
  // A child added to a disabled control is disabled with its subtree.
  TAV::StrongPtr<Box> later = Box::Func__New();
  TAV::StrongPtr<Label> below = NewLabel();
  later->Func__Add_Children(below);
  box->Func__Add_Children(later);
  EXPECT_FALSE(below->m_Enabled);
}

TEST_F(Controls, AStoredControlLeavesOutItsStateAndEditorEvents) {
  TAV::StrongPtr<Label> label = NewLabel("name");
  label->m_Focused = true;
  label->m_Cached = true;
  label->m_CurrentTheme = Theme::E_Custom;
  label->m_Frozen = true;
  label->Set_Alignment(Alignment::E_ExpandH | Alignment::E_CenterV);
  label->m_EditorMousePressed = Root::Script::Func__New();
  const String xml = Root::Text::Func_WriteXMLObject(label, false);
  for (const char* absent : {"Focused", "Cached", "CurrentTheme", "Frozen", "EditorData", "RenderContext", "Editor",
                             "\"Label\""})
    EXPECT_EQ(xml.find(absent), String::npos) << absent << "\n" << xml;
  EXPECT_NE(xml.find("ExpandH,CenterV"), String::npos) << xml;
  // Read back without "Text", a label says "Label".
  TAV::StrongPtr<TAV::Abstract> read = Root::Text::Func_ReadXMLObject(xml, Label::sType.lock(), false);
  ASSERT_TRUE(read);
  Label& copy = static_cast<Label&>(*read);
  EXPECT_EQ(copy.Get_Text(), "Label");
  EXPECT_EQ(copy.m_Name, "name");
  EXPECT_EQ(copy.Get_Alignment(), Alignment::E_ExpandH | Alignment::E_CenterV);
}

TEST_F(Controls, ACloneHasItsSourceItsOwnChildrenAndNoWidget) {
  TAV::StrongPtr<Box> box = NewBox();
  TAV::StrongPtr<Label> child = NewLabel("child");
  box->Func__Add_Children(child);
  box->evt_Clicked = Root::Script::Func__New();
  TAV::StrongPtr<Box> clone = box->Func__Clone();
  EXPECT_EQ(clone->m_CloneSource.lock().Ptr(), box.Ptr());
  EXPECT_EQ(clone->GetWidget(), nullptr);
  EXPECT_FALSE(clone->m_Cached);
  ASSERT_EQ(clone->m_Children.size(), 1);
  EXPECT_NE(clone->m_Children.at(0).Ptr(), child.Ptr());
  EXPECT_EQ(clone->m_Children.at(0)->m_Name, "child");
  EXPECT_EQ(clone->m_Children.at(0)->m_Parent.lock().Ptr(), clone.Ptr());
  // The source keeps its own child, still its parent.
  EXPECT_EQ(Children(*box), std::vector<Control*>{child.Ptr()});
  EXPECT_EQ(child->m_Parent.lock().Ptr(), box.Ptr());
  EXPECT_TRUE(clone->evt_Clicked);
  EXPECT_NE(clone->evt_Clicked.Ptr(), box->evt_Clicked.Ptr());
}

// A weak member copied after its object went reads as no object in the
// copy, whatever kind of member holds it.
TEST_F(Controls, AWeakMemberCopiedAfterItsObjectWentIsEmpty) {
  TAV::StrongPtr<Box> box = NewBox();
  TAV::StrongPtr<Label> label = NewLabel();
  {
    TAV::StrongPtr<Box> parent = NewBox();
    parent->Func__Add_Children(label);
    box->m_CloneSource = parent;
  }
  ASSERT_TRUE(label->m_Parent.expired());
  TAV::StrongPtr<Label> copy = TAV::NewPtr<Label>(*label);
  TAV::StrongPtr<Box> boxCopy = TAV::NewPtr<Box>(*box);
  EXPECT_FALSE(copy->m_Parent.lock());
  EXPECT_TRUE(copy->m_Parent == nullptr);
  EXPECT_FALSE(boxCopy->m_CloneSource.lock());
  EXPECT_TRUE(boxCopy->m_CloneSource == nullptr);
}

// The last reference to a control whose children nobody else holds: the
// children's widgets are queued before the control's own, the objects go,
// and the next tick deletes the widgets in the order queued.
TEST_F(Controls, ReleasingTheLastReferenceQueuesTheChildrensWidgetsFirst) {
  TAV::StrongPtr<Box> box = NewBox();
  TAV::StrongPtr<Label> first = NewLabel("first"), second = NewLabel("second");
  box->Func__Add_Children(first);
  box->Func__Add_Children(second);
  const std::vector<gui_widget*> widgets = {first->GetWidget(), second->GetWidget(), box->GetWidget()};
  for (gui_widget* widget : widgets) ASSERT_NE(widget, nullptr);
  std::vector<platform::ui::WindowHandle> windows;
  for (gui_widget* widget : widgets) windows.push_back(widget->get_handle());
  TAV::WeakPtr<Label> firstGone = first, secondGone = second;
  first.reset();
  second.reset();
  ASSERT_TRUE(GUI::s_ReleasedWidgets.empty());
  box.reset();
  EXPECT_TRUE(firstGone.expired());
  EXPECT_TRUE(secondGone.expired());
  EXPECT_EQ(GUI::s_ReleasedWidgets, widgets);
  for (platform::ui::WindowHandle window : windows) EXPECT_TRUE(platform::ui::IsWindow(window));
  GUI::Func_Tick();
  EXPECT_TRUE(GUI::s_ReleasedWidgets.empty());
  for (platform::ui::WindowHandle window : windows) EXPECT_FALSE(platform::ui::IsWindow(window));
}

TEST_F(Controls, ABareCopySharesChildrenAndEventsAndNeverTheWidget) {
  TAV::StrongPtr<Box> box = NewBox();
  TAV::StrongPtr<Label> child = NewLabel();
  box->Func__Add_Children(child);
  box->evt_Clicked = Root::Script::Func__New();
  const long uses = child.use_count();
  {
    TAV::StrongPtr<Box> copy = TAV::NewPtr<Box>(*box);
    EXPECT_EQ(Children(*copy), std::vector<Control*>{child.Ptr()});
    EXPECT_EQ(child.use_count(), uses + 1);
    EXPECT_EQ(copy->evt_Clicked.Ptr(), box->evt_Clicked.Ptr());
    EXPECT_EQ(copy->GetWidget(), nullptr);
  }
  // Overwrite keeps the target's own widget, and the source keeps its own.
  TAV::StrongPtr<Box> source = NewBox(), target = NewBox();
  gui_widget* own = target->GetWidget();
  target->Overwrite(source);
  EXPECT_EQ(target->GetWidget(), own);
  EXPECT_NE(source->GetWidget(), own);
  // The source's widget is untouched by the copies going.
  EXPECT_TRUE(GUI::s_ReleasedWidgets.empty());
  EXPECT_NE(box->GetWidget(), nullptr);
  EXPECT_TRUE(box->GetWidget()->has_handle());
  // A copy of a control whose parent has gone has no parent.
  TAV::StrongPtr<Label> orphan = NewLabel();
  {
    TAV::StrongPtr<Box> parent = Box::Func__New();
    parent->Func__Add_Children(orphan);
  }
  TAV::StrongPtr<Label> copy = TAV::NewPtr<Label>(*orphan);
  EXPECT_TRUE(copy->m_Parent.expired());
}

TEST_F(Controls, FindGoesInPreOrderAndGetAllChildrenListsTheSubtree) {
  TAV::StrongPtr<Box> root = Box::Func__New();
  root->m_Name = "root";
  TAV::StrongPtr<Box> a = Box::Func__New();
  a->m_Name = "A";
  TAV::StrongPtr<Label> a1 = NewLabel("A1"), b = NewLabel("B");
  a1->m_Index = 3;
  b->m_Index = 3;
  a->Func__Add_Children(a1);
  root->Func__Add_Children(a);
  root->Func__Add_Children(b);
  EXPECT_EQ(root->Func_Find(nullptr, "", -1).Ptr(), a.Ptr());
  EXPECT_EQ(root->Func_Find(nullptr, "", 3).Ptr(), a1.Ptr());
  EXPECT_EQ(root->Func_Find(Label::sType.lock(), "B", -1).Ptr(), b.Ptr());
  EXPECT_EQ(root->Func_Find(nullptr, "root", -1).Ptr(), nullptr);
  EXPECT_EQ(root->Func_Find(nullptr, "none", -1).Ptr(), nullptr);
  EXPECT_EQ(b->Func_Find(nullptr, "", -1).Ptr(), nullptr);
  const TAV::Array<ControlPtr> all = root->Func_GetAllChildren();
  ASSERT_EQ(all.size(), 3);
  EXPECT_EQ(all.at(0).Ptr(), a.Ptr());
  EXPECT_EQ(all.at(1).Ptr(), a1.Ptr());
  EXPECT_EQ(all.at(2).Ptr(), b.Ptr());
  // Neighbours by identity; none past the ends or without a parent.
  EXPECT_EQ(a->Get_Next().Ptr(), b.Ptr());
  EXPECT_EQ(b->Get_Previous().Ptr(), a.Ptr());
  EXPECT_FALSE(b->Get_Next());
  EXPECT_FALSE(a->Get_Previous());
  EXPECT_FALSE(root->Get_Next());
  EXPECT_FALSE(root->Get_Previous());
}

// The walks recurse through the upper levels and go on with a stack of their
// own below: across that change the order stays pre-order. A chain of boxes
// 450 deep, each with a label after the next box: the boxes top to bottom,
// then the labels bottom to top, those above the change of walk coming back
// after the whole subtree below them.
TEST_F(Controls, FindAndGetAllChildrenKeepPreOrderThroughADeepTree) {
  constexpr int kDepth = 450;
  TAV::StrongPtr<Box> root = Box::Func__New();
  std::vector<TAV::StrongPtr<Box>> boxes;
  std::vector<TAV::StrongPtr<Label>> labels;
  Control* parent = root.Ptr();
  for (int i = 0; i < kDepth; ++i) {
    boxes.push_back(Box::Func__New());
    labels.push_back(NewLabel("L" + std::to_string(i)));
    parent->Func__Add_Children(boxes.back());
    parent = boxes.back().Ptr();
  }
  // Label i after box i, in box i's parent.
  for (int i = 0; i < kDepth; ++i) (i == 0 ? *root : *boxes[i - 1]).Func__Add_Children(labels[i]);
  std::vector<Control*> expected;
  for (const auto& box : boxes) expected.push_back(box.Ptr());
  for (int i = kDepth - 1; i >= 0; --i) expected.push_back(labels[i].Ptr());
  std::vector<Control*> all;
  for (const ControlPtr& control : root->Func_GetAllChildren()) all.push_back(control.Ptr());
  EXPECT_EQ(all, expected);

  // Two labels share an index: the deeper one comes first in pre-order.
  labels[kDepth - 1]->m_Index = 7;
  labels[3]->m_Index = 7;
  const TAV::StrongPtr<Root::APINode> label = Label::sType.lock();
  const struct {
    const char* name;
    TAV::StrongPtr<Root::APINode> type;
    String text;
    int index;
    Control* found;
  } cases[] = {
      {"the first label: the deepest", label, "", -1, labels[kDepth - 1].Ptr()},
      {"an index, held deep and high up", nullptr, "", 7, labels[kDepth - 1].Ptr()},
      {"a label deep below the upper levels", label, "L300", -1, labels[300].Ptr()},
      {"a label in the upper levels, after the deep ones", label, "L150", -1, labels[150].Ptr()},
      {"the first control: the top box", nullptr, "", -1, boxes[0].Ptr()},
      {"a name none has", nullptr, "none", -1, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(root->Func_Find(c.type, c.text, c.index).Ptr(), c.found);
  }
  // From a box below the upper levels, its own subtree only.
  EXPECT_EQ(boxes[250]->Func_Find(label, "L100", -1).Ptr(), nullptr);
  EXPECT_EQ(boxes[250]->Func_Find(label, "L260", -1).Ptr(), labels[260].Ptr());
}

TEST_F(Controls, ChangeParentPlacesTheControlAtTheIndexOrAtTheEnd) {
  TAV::StrongPtr<Box> from = Box::Func__New(), to = Box::Func__New();
  TAV::StrongPtr<Label> moved = NewLabel(), x = NewLabel(), y = NewLabel();
  from->Func__Add_Children(moved);
  to->Func__Add_Children(x);
  to->Func__Add_Children(y);
  moved->Func_ChangeParent(to, 0);
  EXPECT_TRUE(from->m_Children.empty());
  EXPECT_EQ(Children(*to), (std::vector<Control*>{moved.Ptr(), x.Ptr(), y.Ptr()}));
  EXPECT_EQ(moved->m_Parent.lock().Ptr(), to.Ptr());
  moved->Func_ChangeParent(to, 7);
  EXPECT_EQ(Children(*to), (std::vector<Control*>{x.Ptr(), y.Ptr(), moved.Ptr()}));
  // A control without a parent is only added.
  TAV::StrongPtr<Label> loose = NewLabel();
  loose->Func_ChangeParent(from, 0);
  EXPECT_EQ(Children(*from), std::vector<Control*>{loose.Ptr()});
}

TEST_F(Controls, TheChildrensArrayMembersReportBadInputAndChangeNothing) {
  TAV::StrongPtr<Box> box = NewBox();
  TAV::StrongPtr<Label> a = NewLabel(), b = NewLabel();
  box->Func__Add_Children(a);
  box->Func__Add_Children(b);
  tavtest::LogCapture log;
  EXPECT_FALSE(box->Func__GetAt_Children(2));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid 'GUI::Control' array index: 2, size: 2"));
  box->Func__RemoveAt_Children(2);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid 'GUI::Control' array remove index: 2, size: 2"));
  box->Func__SetAt_Children(5, NewLabel());
  box->Func__Add_Children(nullptr);
  box->Func__InsertAt_Children(0, nullptr);
  box->Func__SetAt_Children(0, nullptr);
  EXPECT_EQ(log.Messages().size(), 6u);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Cannot add a null control as a child."));
  EXPECT_EQ(Children(*box), (std::vector<Control*>{a.Ptr(), b.Ptr()}));
  // _InsertAt_ and _SetAt_ make no widget; _Add_ does.
  TAV::StrongPtr<Label> inserted = NewLabel(), set = NewLabel(), added = NewLabel();
  box->Func__InsertAt_Children(0, inserted);
  box->Func__SetAt_Children(1, set);
  box->Func__Add_Children(added);
  EXPECT_EQ(inserted->GetWidget(), nullptr);
  EXPECT_EQ(set->GetWidget(), nullptr);
  EXPECT_NE(added->GetWidget(), nullptr);
  EXPECT_EQ(set->m_Parent.lock().Ptr(), box.Ptr());
  // The control replaced by _SetAt_ leaves the layout and its parent as a
  // removed one does: its widget is not left in the layout to go stale.
  const auto& laid = static_cast<gui_container*>(box->GetWidget())->get_children();
  EXPECT_EQ(Children(*box), (std::vector<Control*>{inserted.Ptr(), set.Ptr(), b.Ptr(), added.Ptr()}));
  EXPECT_EQ(std::count(laid.begin(), laid.end(), a->GetWidget()), 0);
  EXPECT_FALSE(a->m_Parent.lock());
  EXPECT_NE(a->GetWidget(), nullptr);
}

TEST_F(Controls, NoControlIsAddedBelowItself) {
  TAV::StrongPtr<Box> top = Box::Func__New(), middle = Box::Func__New();
  TAV::StrongPtr<Label> leaf = NewLabel();
  top->Func__Add_Children(middle);
  middle->Func__Add_Children(leaf);
  tavtest::LogCapture log;
  middle->Func__Add_Children(middle);
  middle->Func__Add_Children(top);
  middle->Func__InsertAt_Children(0, top);
  middle->Func__SetAt_Children(0, top);
  TAV::Array<ControlPtr> withTop;
  withTop.push_back(top);
  leaf->Set_Children(withTop);
  top->Func_ChangeParent(leaf, 0);
  EXPECT_EQ(log.Count(), 6u);
  for (const std::string& message : log.Messages()) EXPECT_EQ(message, "Cannot add a control to its own subtree.");
  EXPECT_EQ(Children(*top), std::vector<Control*>{middle.Ptr()});
  EXPECT_EQ(Children(*middle), std::vector<Control*>{leaf.Ptr()});
  EXPECT_TRUE(leaf->m_Children.empty());
  EXPECT_FALSE(top->m_Parent.lock());
  EXPECT_EQ(top->Func_GetAllChildren().size(), 2);
}

TEST_F(Controls, RefreshChildrenFalseGivesNoWidgetUntilSetTrue) {
  TAV::StrongPtr<Box> box = NewBox();
  box->Set_RefreshChildren(false);
  TAV::StrongPtr<Label> child = NewLabel();
  box->Func__Add_Children(child);
  EXPECT_EQ(child->GetWidget(), nullptr);
  EXPECT_FALSE(child->m_RefreshChildren);
  box->Set_RefreshChildren(true);
  EXPECT_NE(child->GetWidget(), nullptr);
  EXPECT_TRUE(child->m_RefreshChildren);
}

TEST_F(Controls, AbsolutePositionsInTheTree) {
  TAV::StrongPtr<Box> root = Box::Func__New(), a = Box::Func__New(), b = Box::Func__New();
  TAV::StrongPtr<Label> leaf = NewLabel();
  root->m_Position = {100.f, 100.f};
  root->m_Border = 1;
  a->m_Position = {10.f, 20.f};
  a->m_Border = 2;
  b->m_Position = {1.f, 1.f};
  b->m_Border = 4;
  leaf->m_Position = {3.f, 4.f};
  root->Func__Add_Children(a);
  root->Func__Add_Children(b);
  a->Func__Add_Children(leaf);
  // leaf: 3 + 2 (a) + 10 + 1 (root) + 100 = 116; b: 1 + 4 + 1 + 100 (own border in) = 106.
  EXPECT_EQ(leaf->Func_GetAbsolutePosition(b, false), Root::Vector2(116.f - 106.f, 127.f - 106.f));
  EXPECT_EQ(leaf->Func_GetAbsolutePosition(b, true), Root::Vector2(116.f - 106.f, 127.f - 106.f));
  // Without a widget the screen form is the origin.
  EXPECT_EQ(leaf->Func_GetAbsolutePosition(nullptr, false), Root::Vector2(0.f, 0.f));
  EXPECT_EQ(a->Get_TotalSize(), Root::Vector2(4.f, 4.f));
}

TEST_F(Controls, AnOwnerThatIsNoWindowIsNoOwner) {
  TAV::StrongPtr<Label> label = NewLabel();
  TAV::StrongPtr<Root::Instance> plain = Root::Instance::Func__New();
  label->m_OwnerInstance = plain;
  EXPECT_EQ(label->GetEngine(), nullptr);
  EXPECT_FALSE(label->Get_OwnerResource());
  // Children take the owner when they have none.
  TAV::StrongPtr<Label> child = NewLabel();
  label->Func__Add_Children(child);
  EXPECT_EQ(child->m_OwnerInstance.lock().Ptr(), plain.Ptr());
  // A control made without its weak self pointer answers its owner as its
  // window only while that owner is one (a window object for "Window").
  TAV::StrongPtr<Box> box = Box::Func__New();
  TAV::StrongPtr<GUI::Window> window = GUI::Window::Func__New();
  const struct {
    TAV::StrongPtr<Root::Instance> owner;
    bool isWindow;
  } owners[] = {{plain, false}, {box, false}, {window, true}, {nullptr, false}};
  for (const auto& o : owners) {
    Label bare;
    bare.m_OwnerInstance = o.owner;
    EXPECT_EQ(bare.Get_Window().Ptr(), o.isWindow ? window.Ptr() : nullptr) << o.isWindow;
    EXPECT_EQ(bare.WindowControl().Ptr(), o.isWindow ? static_cast<Control*>(window.Ptr()) : nullptr);
    EXPECT_EQ(bare.GetEngine(), nullptr);
    EXPECT_FALSE(bare.Get_OwnerResource());
  }
}

TEST_F(Controls, TheWindowIsTheNearestOfTheControlAndItsAncestorsThatIsOne) {
  TAV::StrongPtr<Box> outer = Box::Func__New(), standIn = Box::Func__New(), inner = Box::Func__New();
  TAV::StrongPtr<GUI::Window> window = GUI::Window::Func__New();
  TAV::StrongPtr<Label> leaf = NewLabel();
  outer->Func__Add_Children(window);
  window->Func__Add_Children(standIn);
  standIn->Func__Add_Children(inner);
  inner->Func__Add_Children(leaf);
  EXPECT_EQ(leaf->Get_Window().Ptr(), window.Ptr());
  EXPECT_EQ(window->Get_Window().Ptr(), window.Ptr());
  EXPECT_FALSE(outer->Get_Window());
  // A control that only stands in for a window by its type is the nearest
  // window control, but no window object.
  MakeWindow(*standIn);
  EXPECT_EQ(leaf->WindowControl().Ptr(), static_cast<Control*>(standIn.Ptr()));
  EXPECT_FALSE(leaf->Get_Window());
  // An owner window does not count for a control in a tree.
  const TAV::StrongPtr<GUI::Window> owner = GUI::Window::Func__New();
  leaf->m_OwnerInstance = owner;
  EXPECT_FALSE(leaf->Get_Window());
}

// A control standing in for a window whose Destroyed event is an Internal
// handler that records what it sees of the control.
class DestroyedWindow : public TAV::ApiObject<DestroyedWindow, Box> {
 public:
  WindowEvent DestroyedEvent() const override { return {TAV::gAPI->Find("GUI.Control.Clicked"), mScript}; }
  TAV::StrongPtr<Root::Script> mScript;

  struct Seen {
    int runs = 0;
    TAV::Abstract* object = nullptr;
    bool childHadWidget = true;
    bool childsParentSet = false;
  };
  static Seen& Saw() {
    static Seen seen;
    return seen;
  }
  static void Record(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract>,
                     const TAV::Array<Root::Variant>& arguments) {
    Seen& seen = Saw();
    ++seen.runs;
    seen.object = object.Ptr();
    auto& window = static_cast<DestroyedWindow&>(*object);
    const ControlPtr child = window.m_Children.at(0);
    seen.childHadWidget = child->GetWidget() != nullptr;
    seen.childsParentSet = child->m_Parent.lock().Ptr() == &window;
    EXPECT_EQ(arguments.size(), 0);
  }
};

TEST_F(Controls, DestroyRaisesAWindowsDestroyedEventAfterTheChildrenWentDown) {
  for (const bool window : {true, false}) {
    DestroyedWindow::Saw() = {};
    TAV::StrongPtr<Box> parent = NewBox();
    TAV::StrongPtr<DestroyedWindow> destroyed = DestroyedWindow::Func__New();
    if (window) MakeWindow(*destroyed);
    // Frozen: the event call's frozen test does not apply here.
    destroyed->m_Frozen = true;
    destroyed->mScript = Root::Script::Func__New();
    destroyed->mScript->Setup(Root::Enum_ScriptLanguage::E_Internal, &DestroyedWindow::Record, "");
    parent->Func__Add_Children(destroyed);
    destroyed->Func__Add_Children(NewLabel());
    destroyed->Func_Destroy();
    const DestroyedWindow::Seen& seen = DestroyedWindow::Saw();
    EXPECT_EQ(seen.runs, window ? 1 : 0);
    if (window) {
      EXPECT_EQ(seen.object, destroyed.Ptr());
      EXPECT_FALSE(seen.childHadWidget);
      EXPECT_TRUE(seen.childsParentSet);
    }
    // A window stays its parent's child.
    EXPECT_EQ(parent->m_Children.size(), window ? 1 : 0);
  }
}

// A Destroyed handler that destroys its window again: the event runs once,
// and the tear-down still finishes (the widget released, the children down).
void DestroyAgain(TAV::StrongPtr<TAV::Abstract> object, TAV::StrongPtr<TAV::Abstract>, const TAV::Array<Root::Variant>&) {
  ++DestroyedWindow::Saw().runs;
  static_cast<DestroyedWindow&>(*object).Func_Destroy();
}

TEST_F(Controls, ADestroyedHandlerThatDestroysItsWindowRunsOnce) {
  DestroyedWindow::Saw() = {};
  TAV::StrongPtr<DestroyedWindow> window = DestroyedWindow::Func__New();
  MakeWindow(*window);
  window->m_Frozen = true;
  window->mScript = Root::Script::Func__New();
  window->mScript->Setup(Root::Enum_ScriptLanguage::E_Internal, &DestroyAgain, "");
  window->Func_Create();
  window->Func__Add_Children(NewLabel());
  window->Func_Destroy();
  EXPECT_EQ(DestroyedWindow::Saw().runs, 1);
  EXPECT_EQ(window->GetWidget(), nullptr);
  EXPECT_EQ(window->m_Children.at(0)->GetWidget(), nullptr);
  // A later destroy raises it again, once.
  window->Func_Create();
  window->Func_Destroy();
  EXPECT_EQ(DestroyedWindow::Saw().runs, 2);
}

TEST_F(Controls, TheEditorDataIsComparedButNeverStored) {
  TAV::StrongPtr<Label> label = NewLabel(), other = NewLabel();
  using Style = GUI::ControlEditorData::Enum_ControlEditorStyle;
  EXPECT_EQ(label->m_EditorData.m_Style, Style::E_User);
  EXPECT_FALSE(label->m_EditorData.m_Selected);
  EXPECT_TRUE(*label == *other);
  other->m_EditorData.m_Style = Style::E_Shadow;
  other->m_EditorData.m_Selected = true;
  EXPECT_FALSE(*label == *other);
  EXPECT_EQ(Root::Text::Func_WriteXMLObject(label, false), Root::Text::Func_WriteXMLObject(other, false));
  // The class node makes a bare default record, copies and compares it, and
  // its serialise callback writes nothing.
  TAV::StrongPtr<Root::APINode> node = GUI::ControlEditorData::sType.lock();
  ASSERT_TRUE(node);
  EXPECT_EQ(node->Func_GetURI(), "GUI.ControlEditorData");
  EXPECT_EQ(GUI::ControlEditorData::EnumNames_ControlEditorStyle.at(2), "Shadow");
  std::unique_ptr<GUI::ControlEditorData> made(TAV::NewDefaultInstance<GUI::ControlEditorData>());
  EXPECT_TRUE(*made == label->m_EditorData);
  void* copy = node->m_TypeConstruct(&other->m_EditorData);
  EXPECT_TRUE(node->m_TypeEqual(copy, &other->m_EditorData));
  EXPECT_FALSE(node->m_TypeEqual(copy, made.get()));
  TAV::SerialXMLWrite writer;
  node->m_TypeSerialize(copy, &writer);
  EXPECT_EQ(writer.GetText().find("Shadow"), String::npos);
  node->m_TypeDestroy(copy);
}

TEST_F(Controls, ALabelShowsItsTextNativeOrCustomDrawn) {
  TAV::StrongPtr<Label> label = NewLabel();
  EXPECT_EQ(label->Get_Text(), "Label");
  label->Set_Text("Grüße, 日本");
  TAV::StrongPtr<Box> box = NewBox();
  box->Func__Add_Children(label);
  gui_widget* widget = label->GetWidget();
  EXPECT_EQ(widget->get_type_id(), gui_type::label);
  EXPECT_EQ(widget->get_text(), "Grüße, 日本");
  EXPECT_EQ(label->Get_Text(), "Grüße, 日本");
  // Read back from the widget; the same text calls nothing on it.
  widget->set_text("shown");
  EXPECT_EQ(label->Get_Text(), "shown");
  widget->set_text("other");
  label->Set_Text("shown");
  EXPECT_EQ(widget->get_text(), "other");
  label->Set_Text("new");
  EXPECT_EQ(widget->get_text(), "new");
  // Custom-drawn by CurrentTheme.
  TAV::StrongPtr<Label> drawn = NewLabel();
  drawn->m_CurrentTheme = Theme::E_Custom;
  box->Func__Add_Children(drawn);
  EXPECT_NE(platform::ui::GetClassName(drawn->GetWidget()->get_handle()), platform::ui::kStaticClass);
  EXPECT_EQ(drawn->GetWidget()->get_text(), "Label");
}

}  // namespace
