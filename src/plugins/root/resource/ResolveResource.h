#pragma once
// The one resolution of resource placeholders: a holder whose resource is a
// placeholder (made while the URI named nothing loaded) finds the real
// resource again by URI in the placeholder's domain, then asks it for a
// format. Each resource class that holders keep instantiates these.
#include "base/Pointers.h"
#include "engine/API.h"
#include "model/api/APINode.h"
#include "model/image/Image.h"
#include "model/resource/Resource.h"

namespace TAV {

// The class node of that dotted name once its class is registered (it can
// make objects); empty before. Formats of other plug-ins are named this
// way, so that holders depend on no plug-in's code.
inline StrongPtr<Root::APINode> FindRegisteredClass(const String& name) {
  StrongPtr<Root::APINode> node = gAPI ? gAPI->Find(name) : StrongPtr<Root::APINode>();
  if (!node || !node->Is(Root::Enum_APINodeType::E_class) || !node->m_TypeNew) return {};
  return node;
}

// The real resource for a placeholder, or empty while the URI still names
// none (or names a resource of another class).
template <class T> StrongPtr<T> FindResolvedResource(const T& placeholder) {
  StrongPtr<Abstract> domain = placeholder.m_UnresolvedDomain.lock();
  StrongPtr<Abstract> found = Root::Resource::Func_FindURI(placeholder.Func_GetURI(), domain, T::sType.lock());
  T* resource = dynamic_cast<T*>(found.Ptr());
  if (!resource || resource->IsPlaceholder()) return {};
  return StaticCast<T>(found);
}

// Replaces a placeholder by the real resource once there is one; any other
// pointer stays as it is.
template <class T> void ResolveResource(StrongPtr<T>& resource) {
  if (!resource || !resource->IsPlaceholder()) return;
  if (StrongPtr<T> found = FindResolvedResource(*resource)) resource = found;
}

// The resource (resolved as above) in the format of the class asked for,
// converted when needed; empty while a placeholder finds no real resource.
template <class T>
StrongPtr<Root::ResourceFormat> ResolveResourceFormat(const StrongPtr<Root::APINode>& format, StrongPtr<T>& resource,
                                                      bool report) {
  if (!resource) return {};
  if (resource->IsPlaceholder()) {
    StrongPtr<T> found = FindResolvedResource(*resource);
    if (!found) return {};
    resource = found;
  }
  return resource->Func_ConvertFormat(format, report);
}

// The read-only form: the same format, the caller's pointer left as it is
// (a placeholder is looked up again at the next call). For images and
// fonts, whose holders hand out pointers they keep.
template <class T>
StrongPtr<Root::ResourceFormat> ResolveResourceFormatKeeping(const StrongPtr<Root::APINode>& format,
                                                             const StrongPtr<T>& resource, bool report) {
  StrongPtr<T> resolved = resource;
  return ResolveResourceFormat<T>(format, resolved, report);
}
inline StrongPtr<Root::ResourceFormat> ResolveResourceFormat(const StrongPtr<Root::APINode>& format,
                                                             const StrongPtr<Root::Image>& resource, bool report) {
  return ResolveResourceFormatKeeping(format, resource, report);
}
inline StrongPtr<Root::ResourceFormat> ResolveResourceFormat(const StrongPtr<Root::APINode>& format,
                                                             const StrongPtr<Root::Font>& resource, bool report) {
  return ResolveResourceFormatKeeping(format, resource, report);
}

}  // namespace TAV
