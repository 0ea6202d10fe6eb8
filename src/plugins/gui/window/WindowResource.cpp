/*
 * Gives the object-resource machinery its view of a window: how to make a default one, walk its
 * controls, add to them, and finish a new instance. Controls stand in for instances, and the
 * parent and child links between them are the tree that the walk follows. The walk keeps its place
 * in mWalk from one call to the next, but only as a shortcut that is checked against the tree.
 * Func_Finish binds and hides each new window and shows the project's starting window after the
 * window resources have loaded.
 */
#include "plugins/gui/window/WindowResource.h"

#include "base/Log.h"
#include "engine/lua/Defer.h"
#include "engine/lua/Engine.h"
#include "model/api/APINode.h"
#include "model/project/Project.h"
#include "model/system/SystemInfo.h"
#include "plugins/gui/controls/Container.h"
#include "plugins/gui/window/Config.h"
#include "plugins/gui/window/Window.h"
#include "plugins/root/resource/InternalFormat.h"

namespace GUI {

namespace {

using ControlPtr = TAV::StrongPtr<Control>;
using Alignment = Control::Enum_ControlAlignment;

const char kFinishSource[] = "code/api/gui/gui/windowresource/method_finish";
constexpr int kFinishLine = 12;

// The object as a control (a window is one); empty for any other class.
ControlPtr AsControl(const TAV::StrongPtr<TAV::Abstract>& object) {
  return TAV::DynamicCast<Control>(object);
}

TAV::StrongPtr<Window> AsWindow(const TAV::StrongPtr<TAV::Abstract>& object) {
  return TAV::DynamicCast<Window>(object);
}

// The GUI configuration of the resource's project (the application's when
// the resource belongs to none).
TAV::StrongPtr<Config> ProjectConfig(const Root::Resource& resource) {
  // The result is empty when there is no project at all, when the Config class has no API node, or
  // when the project's configuration is of another class.
  TAV::StrongPtr<Root::Project> project = resource.m_ParentProject.lock();
  if (!project) project = Root::SystemInfo::Get_AppProject();
  const TAV::StrongPtr<Root::APINode> type = Config::sType.lock();
  if (!project || !type) return {};
  TAV::StrongPtr<TAV::Abstract> config = project->Func_GetPluginConfig(type);
  return TAV::DynamicCast<Config>(config);
}

// Where `control` stands among `parent`'s children: the remembered index
// when it still holds there, else the first place that holds it; -1 when
// the parent does not hold it.
int IndexAmong(const Control& parent, const Control* control, int remembered) {
  const TAV::Array<ControlPtr>& children = parent.m_Children;
  // The bounds are tested before the element is read. If C was remembered at 2 and an earlier
  // sibling has gone, leaving A and C, index 2 fails the test and the search finds C at 1.
  if (remembered >= 0 && remembered < children.size() && children[remembered].Ptr() == control) return remembered;
  for (int i = 0; i < children.size(); ++i)
    if (children[i].Ptr() == control) return i;
  return -1;
}

}  // namespace

bool IsWindowResource(const Root::Resource& resource) {
  const TAV::StrongPtr<Root::APINode> type = resource.GetType(false).lock();
  const TAV::StrongPtr<Root::APINode> windowResource = WindowResource::sType.lock();
  return type && windowResource && type->Func_IsA(windowResource);
}

bool WindowResourcesLoading() {
  for (const TAV::WeakPtr<Root::Resource>& weak : Root::SystemInfo::Get_Resources()) {
    const TAV::StrongPtr<Root::Resource> resource = weak.lock();
    // An expired entry counts as finished, so a resource that was dropped while loading does not
    // hold up the starting window.
    if (resource && IsWindowResource(*resource) && !resource->Func_Finished()) return true;
  }
  return false;
}

void WindowResource::Func_UpdateAPI(const String& target, const String& description) {
  // Done ahead of the base call, so that the rebuild works with the window's node.
  if (TAV::StrongPtr<Window> window = AsWindow(m_Object); window && window->m_API) m_API = window->m_API;
  Root::ObjectResource::Func_UpdateAPI(target, description);
}

void WindowResource::Func_ApplyDefault() {
  // The window gets its name, size and container before it becomes the resource's object.
  TAV::StrongPtr<Window> window = Window::Func__New();
  window->m_Name = m_Name;
  window->Set_Size(Root::Vector2(350, 216));
  TAV::StrongPtr<Container> container = Container::Func__New();
  container->Set_Alignment(Alignment::E_ExpandH | Alignment::E_ExpandV);
  window->Func__Add_Children(container);
  Func__Add_Formats(Root::RFInternal::Func__New());
  Set_Type(Window::sType);
  Set_Object(window);
  m_AutoLoad = true;
}

// For a window W with the children A and B, where A holds A1, successive calls answer W, A, A1, B
// and then nothing. From A1 the walk climbs to A, finds no later sibling, climbs on to W's
// children and takes B at index 1.
Root::ObjectResource::InstancePtr WindowResource::Func_GetNextInstance(const TAV::StrongPtr<TAV::Abstract>& root,
                                                                 const InstancePtr& current) {
  const TAV::StrongPtr<Window> window = AsWindow(root);
  if (!window) {
    TAV::Log(0, TAV::Level::Error, "No window specified.");
    mWalk.get().clear();
    return nullptr;
  }
  // The control pointers in the path are compared and never followed, so an entry may outlive its
  // control.
  std::vector<WalkStep>& path = mWalk.get();
  if (!current) {
    path.clear();
    return window;
  }
  ControlPtr control = AsControl(current);
  if (!control) {
    path.clear();
    return nullptr;
  }
  // The remembered path is only of use when it ends at this control.
  if (control.Ptr() == window.Ptr()) {
    // The window itself has no index to remember; the path starts with its child.
    path.clear();
  } else if (path.empty() || path.back().control != control.Ptr()) {
    path.clear();
    // The caller continued from a control other than the last answer. Index -1 stands for an
    // unknown place and makes IndexAmong search.
    path.push_back({control.Ptr(), -1});
  }
  // Down before across: a control with children is followed by its first child.
  if (control->m_Children.size() > 0) {
    const ControlPtr& first = control->m_Children[0];
    path.push_back({first.Ptr(), 0});
    return first;
  }
  // Up from the control until a sibling follows.
  while (control && control.Ptr() != window.Ptr()) {
    const int remembered = path.empty() ? -1 : path.back().index;
    if (!path.empty()) path.pop_back();
    ControlPtr parent = control->m_Parent.lock();
    // A control that is detached from the window ends the walk.
    if (!parent) break;
    const int index = IndexAmong(*parent, control.Ptr(), remembered);
    // An index of -1, for a parent that does not list the control, counts as having no next
    // sibling, and the climb goes on.
    if (index >= 0 && index + 1 < parent->m_Children.size()) {
      const ControlPtr& next = parent->m_Children[index + 1];
      path.push_back({next.Ptr(), index + 1});
      return next;
    }
    // The path above a control it did not reach from the window is unknown:
    // the parent's place is searched for.
    if (path.empty() || path.back().control != parent.Ptr()) {
      path.clear();
      path.push_back({parent.Ptr(), -1});
    }
    control = parent;
  }
  path.clear();
  return nullptr;
}

Root::ObjectResource::InstancePtr WindowResource::Func_GetInstanceParent(const TAV::StrongPtr<TAV::Abstract>& root,
                                                                   const InstancePtr& instance) {
  const ControlPtr control = AsControl(instance);
  // The walk's root and the resource's own window are both tops of the tree: whatever parent they
  // might have lies outside it.
  if (!control || control.Ptr() == root.Ptr() || control.Ptr() == m_Object.Ptr()) return nullptr;
  return control->m_Parent.lock();
}

Root::ObjectResource::InstanceList WindowResource::Func_GetInstanceChildren(const TAV::StrongPtr<TAV::Abstract>&,
                                                                      const InstancePtr& instance) {
  InstanceList children;
  if (const ControlPtr control = AsControl(instance))
    for (const ControlPtr& child : control->m_Children) children.push_back(child);
  return children;
}

void WindowResource::Func_Finish(const TAV::StrongPtr<TAV::Abstract>& root) {
  const TAV::StrongPtr<Window> window = AsWindow(root);
  if (!window) return;
  window->m_Resource = TAV::StaticCast<Root::ObjectResource>(GetThis());
  window->SetEngine(TAV::gEngine);
  // Hidden without exception; the starting window is shown again by the wait below.
  window->Set_Visible(false);
  const TAV::StrongPtr<Config> config = ProjectConfig(*this);
  // Also leaves when the project names no starting window, since the empty pointer differs from
  // this resource.
  if (!config || config->m_StartingWindow.lock().Ptr() != this) return;
  // Held weakly, so that a window dropped during the loading is not kept alive, and its expiry
  // ends the wait.
  const TAV::WeakPtr<Window> weak = window;
  TAV::WaitUntil(
      kFinishSource, kFinishLine, [weak] { return weak.expired() || !WindowResourcesLoading(); },
      [weak] {
        if (const TAV::StrongPtr<Window> shown = weak.lock()) shown->Func_Show({}, false);
      });
}

bool WindowResource::Func_AddInstance(const InstancePtr& parent, const InstancePtr& instance, bool rename) {
  const ControlPtr parentControl = AsControl(parent);
  const ControlPtr control = AsControl(instance);
  // Checked first: the object resource's step names and numbers whatever it
  // is given.
  if ((parent && !parentControl) || (instance && !control)) return false;
  // On a refusal the control is neither resized, moved nor attached.
  if (!Root::ObjectResource::Func_AddInstance(parent, instance, rename)) return false;
  if (rename) {
    // The size first: a size that stops being 0 takes the expansion of its
    // axis back, and the control is to fill its place.
    auto* container = dynamic_cast<Container*>(parentControl.Ptr());
    if (container && container->Get_ContainerStyle() == Container::Enum_Style::E_Fixed)
      control->Set_Size(Root::Vector2(32, 32));
    control->Set_Alignment(Alignment::E_ExpandH | Alignment::E_ExpandV);
  } else {
    const Root::Vector2 position = control->Get_Position();
    // A control at (10, 20) goes to (26, 36), so it does not lie exactly over one at its old
    // place.
    control->Set_Position(Root::Vector2(position.m_X + 16, position.m_Y + 16));
  }
  // Attached last, when size, alignment and position are settled.
  parentControl->Func__Add_Children(control);
  return true;
}

void WindowResource::Func_ResourceChanged(const TAV::StrongPtr<Root::Resource>& resource, bool remove) {
  Root::ObjectResource::Func_ResourceChanged(resource, remove);
  const TAV::StrongPtr<Window> window = AsWindow(m_Object);
  // In a default window this first child is the container from Func_ApplyDefault. With no child,
  // or none that has a living visual clone, the base's refresh is all that happens.
  if (!window || window->m_Children.size() == 0 || !window->m_Children[0]) return;
  const ControlPtr visual = window->m_Children[0]->m_CloneVisual.lock();
  if (!visual) return;
  Func_RemoveOverrides(visual);
  Func_RefreshProperties(visual, true);
  Func_ResourceRefreshObject(visual, resource, remove);
}

}  // namespace GUI
