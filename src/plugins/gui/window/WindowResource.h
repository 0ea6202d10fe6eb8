#pragma once
// GUI.WindowResource: a project resource that describes one window. Its
// object is a window whose children are the window's controls; each
// instance of the resource is a new window built from it, and the controls
// are the instances that the object-resource machinery walks, names and
// numbers. The resource finishes each new window (hidden, bound to the
// resource and the current script host) and shows the project's starting
// window once no window resource is still loading.
//
// Every operation that takes instances takes windows and controls; an
// object of another class (scripts reach the operations through
// "GUI.WindowResource.Finish" and its siblings) gives no result and changes
// nothing.
#include <vector>

#include "base/Pointers.h"
#include "model/resource/ObjectResource.h"
#include "plugins/gui/control/UncopiedPointer.h"

namespace GUI {

class Control;

#define GUI_WINDOW_RESOURCE_MEMBERS(X, C) X(C, BIND, _New, TAV::Constructor<&WindowResource::Func__New>)

class WindowResource : public TAV::ApiObject<WindowResource, Root::ObjectResource> {
 public:
  // The resource's API node becomes the window's "API" node when it has
  // one; then the object resource's rebuild.
  void Func_UpdateAPI(const String& target, const String& description) override;
  // A 350 x 216 window named like the resource, holding one container that
  // fills it; the internal format; the class "GUI.Window"; loaded
  // automatically.
  void Func_ApplyDefault() override;
  // The depth-first walk over the window's controls: the window, then each
  // control before its children, in child order; empty at the end. Each
  // step costs constant time on the way down and across (the walk keeps
  // where it is), so a whole walk is linear.
  InstancePtr Func_GetNextInstance(const TAV::StrongPtr<TAV::Abstract>& root, const InstancePtr& current) override;
  // The control's parent; none for the window itself.
  InstancePtr Func_GetInstanceParent(const TAV::StrongPtr<TAV::Abstract>& root, const InstancePtr& instance) override;
  // The control's children in order.
  InstanceList Func_GetInstanceChildren(const TAV::StrongPtr<TAV::Abstract>& root,
                                        const InstancePtr& instance) override;
  // Binds a new window to this resource and the current script host,
  // hides it, and, for the starting window, shows it once no window
  // resource is still loading.
  void Func_Finish(const TAV::StrongPtr<TAV::Abstract>& root) override;
  // The object resource's naming and numbering, then: with `rename` the
  // control fills its place (and is 32 x 32 in a Fixed container), without
  // it it moves by (16, 16); then it joins the parent's children.
  bool Func_AddInstance(const InstancePtr& parent, const InstancePtr& instance, bool rename) override;
  // The object resource's refresh, then that of the visual clone of the
  // window's first control.
  void Func_ResourceChanged(const TAV::StrongPtr<Root::Resource>& resource, bool remove) override;

 private:
  // Where the walk stands: from the window down to the control it answered
  // last, each control with its index among its parent's children. Every
  // index is checked against the tree before it is used, so a tree changed
  // between two steps only costs a search. Never copied.
  struct WalkStep {
    const Control* control;
    int index;
  };
  Uncopied<std::vector<WalkStep>> mWalk;
};

// Whether the resource's class is GUI.WindowResource or derives from it.
bool IsWindowResource(const Root::Resource& resource);
// Whether any resource of the run that is a window resource has not
// finished loading.
bool WindowResourcesLoading();

}  // namespace GUI
