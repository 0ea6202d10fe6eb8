// The window resource: its default content, the walk over a window's
// controls, the placement of added controls, the finish of a new window and
// the starting window's show once loading is done; objects of other
// classes, from native code and from scripts.
#include <gtest/gtest.h>

#include <vector>

#include "GUIAPIFixture.h"
#include "engine/lua/Engine.h"
#include "kit/LogCapture.h"
#include "model/project/Project.h"
#include "model/resource/Instance.h"
#include "plugins/gui/controls/Container.h"
#include "plugins/gui/controls/Label.h"
#include "plugins/gui/window/Config.h"
#include "plugins/gui/window/Window.h"
#include "plugins/gui/window/WindowResource.h"
#include "plugins/root/resource/InternalFormat.h"

namespace tavtest {
namespace {

using GUI::Container;
using GUI::Control;
using GUI::Window;
using GUI::WindowResource;
using TAV::StrongPtr;
using Alignment = Control::Enum_ControlAlignment;
using InstancePtr = Root::ObjectResource::InstancePtr;

using GUIWindowResource = GUIWidgets;

StrongPtr<Control> Named(StrongPtr<Control> control, const char* name) {
  control->m_Name = name;
  return control;
}

// A window resource of the run, loaded (its internal format succeeded) or
// still loading, holding the window.
StrongPtr<WindowResource> Resource(const char* name, const StrongPtr<Window>& window, bool loaded = true) {
  StrongPtr<WindowResource> resource = WindowResource::Func__New();
  resource->m_Name = name;
  StrongPtr<Root::RFInternal> internal = Root::RFInternal::Func__New();
  internal->m_Status =
      loaded ? Root::Enum_ResourceFormatStatus::E_Success : Root::Enum_ResourceFormatStatus::E_Pending;
  resource->m_Formats.push_back(internal);
  resource->Set_Type(Window::sType);
  resource->Set_Object(window);
  Root::SystemInfo::Func__Add_Resources(resource);
  return resource;
}

// window: A (A1, A2 (A21)), B, C (C1)
struct Tree {
  StrongPtr<Window> window = Window::Func__New();
  StrongPtr<Control> a = Named(Container::Func__New(), "A"), a1 = Named(GUI::Label::Func__New(), "A1"),
                     a2 = Named(Container::Func__New(), "A2"), a21 = Named(GUI::Label::Func__New(), "A21"),
                     b = Named(GUI::Label::Func__New(), "B"), c = Named(Container::Func__New(), "C"),
                     c1 = Named(GUI::Label::Func__New(), "C1");
  Tree() {
    window->m_Name = "W";
    window->Func__Add_Children(a);
    a->Func__Add_Children(a1);
    a->Func__Add_Children(a2);
    a2->Func__Add_Children(a21);
    window->Func__Add_Children(b);
    window->Func__Add_Children(c);
    c->Func__Add_Children(c1);
  }
};

std::vector<String> Walk(WindowResource& resource, const StrongPtr<TAV::Abstract>& root, InstancePtr from = nullptr) {
  std::vector<String> names;
  for (InstancePtr at = resource.Func_GetNextInstance(root, from); at; at = resource.Func_GetNextInstance(root, at))
    names.push_back(at->m_Name);
  return names;
}

TEST_F(GUIWindowResource, ANewResourceHoldsAWindowWithOneContainerFillingIt) {
  StrongPtr<WindowResource> resource = WindowResource::Func__New();
  resource->m_Name = "Settings";
  resource->Func_ApplyDefault();
  auto* window = dynamic_cast<Window*>(resource->Get_Object().Ptr());
  ASSERT_TRUE(window);
  EXPECT_EQ(window->m_Name, "Settings");
  EXPECT_EQ(window->Get_Size(), Root::Vector2(350, 216));
  ASSERT_EQ(window->m_Children.size(), 1);
  auto* container = dynamic_cast<Container*>(window->m_Children[0].Ptr());
  ASSERT_TRUE(container);
  EXPECT_EQ(container->Get_Alignment(), Alignment::E_ExpandH | Alignment::E_ExpandV);
  EXPECT_TRUE(resource->m_AutoLoad);
  EXPECT_EQ(resource->Get_Type().lock(), Node("GUI.Window"));
  ASSERT_EQ(resource->m_Formats.size(), 1);
  EXPECT_TRUE(dynamic_cast<Root::RFInternal*>(resource->m_Formats[0].Ptr()));
}

// The window, then each control before its children in child order, then
// nothing; a walk begun at a control goes on from there; the parents and
// children answer the same tree.
TEST_F(GUIWindowResource, TheWalkVisitsTheWindowThenItsControlsDepthFirst) {
  Tree tree;
  StrongPtr<WindowResource> resource = Resource("W", tree.window);
  const std::vector<String> all = {"W", "A", "A1", "A2", "A21", "B", "C", "C1"};
  EXPECT_EQ(Walk(*resource, tree.window), all);
  // Again, and from controls the walk did not just answer.
  EXPECT_EQ(Walk(*resource, tree.window), all);
  EXPECT_EQ(Walk(*resource, tree.window, tree.a21), (std::vector<String>{"B", "C", "C1"}));
  EXPECT_EQ(Walk(*resource, tree.window, tree.a1), (std::vector<String>{"A2", "A21", "B", "C", "C1"}));
  EXPECT_EQ(Walk(*resource, tree.window, tree.window), (std::vector<String>{"A", "A1", "A2", "A21", "B", "C", "C1"}));
  // A tree changed between two steps: the walk follows the tree as it is.
  InstancePtr at = resource->Func_GetNextInstance(tree.window, nullptr);
  at = resource->Func_GetNextInstance(tree.window, at);  // A
  at = resource->Func_GetNextInstance(tree.window, at);  // A1
  ASSERT_EQ(at.Ptr(), tree.a1.Ptr());
  tree.a->Func__InsertAt_Children(0, Named(GUI::Label::Func__New(), "A0"));
  tree.window->Func__Remove_Children(tree.b);
  EXPECT_EQ(Walk(*resource, tree.window, at), (std::vector<String>{"A2", "A21", "C", "C1"}));

  EXPECT_FALSE(resource->Func_GetInstanceParent(tree.window, tree.window));
  EXPECT_EQ(resource->Func_GetInstanceParent(tree.window, tree.a21).Ptr(), tree.a2.Ptr());
  EXPECT_EQ(resource->Func_GetInstanceParent(tree.window, tree.a).Ptr(), tree.window.Ptr());
  Root::ObjectResource::InstanceList children = resource->Func_GetInstanceChildren(tree.window, tree.window);
  ASSERT_EQ(children.size(), 2);
  EXPECT_EQ(children[0].Ptr(), tree.a.Ptr());
  EXPECT_EQ(children[1].Ptr(), tree.c.Ptr());
  EXPECT_EQ(resource->Func_GetInstanceAllChildren(tree.window, tree.a).size(), 4);
}

// Whoever gives them (a script reaches every one of them), objects of other
// classes give no result and change nothing.
TEST_F(GUIWindowResource, ObjectsOfOtherClassesGiveNoResultAndChangeNothing) {
  Tree tree;
  StrongPtr<WindowResource> resource = Resource("W", tree.window);
  StrongPtr<Root::Instance> stranger = Root::Instance::Func__New();
  stranger->m_Name = "Stranger";
  {
    LogCapture log;
    EXPECT_FALSE(resource->Func_GetNextInstance(stranger, nullptr));
    EXPECT_FALSE(resource->Func_GetNextInstance(tree.a, nullptr));
    EXPECT_FALSE(resource->Func_GetNextInstance({}, nullptr));
    EXPECT_EQ(log.Count(), 3u);
    EXPECT_TRUE(log.Has(TAV::Level::Error, "No window specified."));
  }
  LogCapture log;
  EXPECT_FALSE(resource->Func_GetNextInstance(tree.window, stranger));
  EXPECT_FALSE(resource->Func_GetInstanceParent(tree.window, stranger));
  EXPECT_EQ(resource->Func_GetInstanceChildren(tree.window, stranger).size(), 0);
  const int ids = resource->m_IDTable.size();
  EXPECT_FALSE(resource->Func_AddInstance(stranger, Named(GUI::Label::Func__New(), "Label"), false));
  EXPECT_FALSE(resource->Func_AddInstance(tree.a, stranger, true));
  EXPECT_EQ(stranger->m_Name, "Stranger");
  EXPECT_EQ(resource->m_IDTable.size(), ids);
  EXPECT_EQ(tree.a->m_Children.size(), 2);
  resource->Func_Finish(stranger);
  EXPECT_EQ(stranger->m_Name, "Stranger");
  EXPECT_EQ(log.Count(), 0u);
  EXPECT_TRUE(Root::SystemInfo::s_WaitCallbacks.empty());
}

// With the flag (a new control: it is named after its class) a control
// fills its place (32 x 32 in a Fixed container); without it, it moves 16
// units right and down. Either way it is numbered and added.
TEST_F(GUIWindowResource, AddedControlsArePlacedByTheFlag) {
  Tree tree;
  StrongPtr<WindowResource> resource = Resource("W", tree.window);
  auto fixed = TAV::StaticCast<Container>(tree.c);
  fixed->Set_ContainerStyle(Container::Enum_Style::E_Fixed);
  auto vertical = TAV::StaticCast<Container>(tree.a);
  vertical->Set_ContainerStyle(Container::Enum_Style::E_Vertical);
  struct Case {
    StrongPtr<Container> parent;
    bool flag;
    Root::Vector2 size, position;
    Alignment alignment;
  };
  const Alignment full = Alignment::E_ExpandH | Alignment::E_ExpandV;
  const Case cases[] = {
      {fixed, true, {32, 32}, {5, 7}, full},
      {vertical, true, {10, 20}, {5, 7}, full},
      {fixed, false, {10, 20}, {21, 23}, Alignment::E_Left},
  };
  for (const Case& c : cases) {
    StrongPtr<Control> label = GUI::Label::Func__New();
    label->Set_Size({10, 20});
    label->Set_Position({5, 7});
    label->Set_Alignment(Alignment::E_Left);
    const int before = c.parent->m_Children.size();
    ASSERT_TRUE(resource->Func_AddInstance(c.parent, label, c.flag));
    EXPECT_EQ(label->Get_Size(), c.size);
    EXPECT_EQ(label->Get_Position(), c.position);
    EXPECT_EQ(label->Get_Alignment(), c.alignment);
    ASSERT_EQ(c.parent->m_Children.size(), before + 1);
    EXPECT_EQ(c.parent->m_Children[before].Ptr(), label.Ptr());
    EXPECT_EQ(label->m_Name.empty(), !c.flag);
    EXPECT_EQ(resource->m_IDTable[label->m_ID].lock().Ptr(), label.Ptr());
  }
}

// Finish binds the window to its resource and the current script host and
// hides it; the starting window is shown once no window resource loads.
TEST_F(GUIWindowResource, TheStartingWindowWaitsUntilEveryWindowResourceHasLoaded) {
  TAV::gEngine = new TAV::Engine();
  StrongPtr<Window> described = Window::Func__New();
  described->m_Caption = "Main";
  StrongPtr<WindowResource> main = Resource("Main", described);
  StrongPtr<WindowResource> other = Resource("Other", Window::Func__New(), false);
  StrongPtr<GUI::Config> config = GUI::Config::Func__New();
  config->m_StartingWindow = main;
  StrongPtr<Root::Project> project = Root::Project::Func__New();
  Root::ProjectPlugin entry;
  entry.m_Config = config;
  project->m_Plugins.push_back(entry);
  main->m_ParentProject = project;

  StrongPtr<Window> instance = TAV::StaticCast<Window>(described->AbstractClone());
  instance->Set_Visible(true);
  main->Func_Finish(instance);
  EXPECT_EQ(instance->m_Resource.lock().Ptr(), main.Ptr());
  EXPECT_EQ(instance->GetHostEngine(), TAV::gEngine);
  EXPECT_FALSE(instance->Get_Visible());
  EXPECT_FALSE(instance->GetWidget());
  Root::SystemInfo::Tick();
  EXPECT_FALSE(instance->GetWidget());
  other->m_Formats[0]->m_Status = Root::Enum_ResourceFormatStatus::E_Success;
  Root::SystemInfo::Tick();
  ASSERT_TRUE(instance->GetWidget());
  EXPECT_TRUE(instance->Get_Visible());
  // A window of another resource is finished but not shown.
  StrongPtr<Window> second = Window::Func__New();
  other->Func_Finish(second);
  EXPECT_EQ(second->m_Resource.lock().Ptr(), other.Ptr());
  Root::SystemInfo::Tick();
  EXPECT_FALSE(second->GetWidget());
  instance->Func_Destroy();
  delete TAV::gEngine;
  TAV::gEngine = nullptr;
}

}  // namespace
}  // namespace tavtest
