#pragma once
// GUI.WindowResource: a project resource that describes one window. It is an
// object resource whose object is a GUI.Window; each instance of it is a new
// window built from that description.
#include "bind/ObjectFieldRule.h"
#include "model/resource/ObjectResource.h"

namespace GUI {

// Its members are those of Root.Module under its own class node; its URIs are
// resolved as the object resources' are.
#define GUI_WINDOW_RESOURCE_MEMBERS(X, C) X(C, BIND, _New, TAV::Constructor<&WindowResource::Func__New>)

// No stored field of its own: the object resource's form.
class WindowResource : public TAV::ApiObject<WindowResource, Root::ObjectResource> {};

}  // namespace GUI
