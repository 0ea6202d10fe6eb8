#pragma once
// Work that needs a resource in a given format: it runs at once when the
// resource has finished loading and has that format, in the first frame after
// loading finishes while it is still loading, and never when the resource has
// no formats or finishes without the format. One routine, two forms:
// - the converting form (a strong resource, a reporting flag, a result) asks
//   for the format first, so that a missing one is converted, and keeps the
//   resource alive until it has finished;
// - the waiting form (a weak resource, no result) holds the resource weakly:
//   a resource that is gone drops the work. Once the resource has finished
//   loading it asks for the format as the format's cached getter does
//   (converting into a missing or expired one, a failure reported), so that
//   an image whose data lies in its package shows without a script having
//   asked for its GUI form first.
// The action captures whatever it works on; it tests itself that its object
// still exists when it runs. The converting form can also hand its action the
// resource it found the format on (as last resolved), so that the work never
// lands on a placeholder that stood for it.
#include <functional>
#include <type_traits>
#include <utility>

#include "base/Pointers.h"
#include "engine/lua/Defer.h"
#include "model/resource/Resource.h"
#include "plugins/root/resource/ResolveResource.h"

namespace TAV {

namespace detail {

template <class R> bool HasFormats(const R& resource) { return resource.m_Formats.size() > 0; }

// The form's last step: the action now, or a wait callback. `hold` gives the
// resource when the wait callback looks again (empty once it is gone);
// `has` tells whether a finished resource has the format.
template <class R, class Hold, class Has>
bool RunOrWait(const String& file, int line, StrongPtr<R> resource, Hold hold, Has has,
               std::function<void(const StrongPtr<R>&)> action) {
  if (resource->Func_Finished()) {
    if (!has(resource)) return false;
    action(resource);
    return true;
  }
  WaitUntil(
      file, line,
      [hold]() mutable {
        StrongPtr<R> now = hold();
        return !now || now->Func_Finished();
      },
      [hold, has, action = std::move(action)]() mutable {
        StrongPtr<R> now = hold();
        if (now && has(now)) action(now);
      });
  return true;
}

template <class R> std::function<void(const StrongPtr<R>&)> IgnoringResource(std::function<void()> action) {
  return [action = std::move(action)](const StrongPtr<R>&) { action(); };
}

}  // namespace detail

// The converting form. False when nothing ran or was queued: no resource, a
// resource with no formats, or a finished one without the format. The action
// gets the resource it found the format on.
template <class F, class R>
bool WaitForResourceFormat(const String& file, int line, StrongPtr<R> resource, bool report,
                           std::type_identity_t<std::function<void(const StrongPtr<R>&)>> action) {
  if (!resource) return false;
  StrongPtr<Root::APINode> type = F::sType.lock();
  ResolveResourceFormat(type, resource, report);
  if (!detail::HasFormats(*resource)) return false;
  auto hold = [resource, type, report]() mutable {
    ResolveResource(resource);
    ResolveResourceFormat(type, resource, report);
    return resource;
  };
  auto has = [type](const StrongPtr<R>& now) { return bool(now->Func_FindFormat(type)); };
  return detail::RunOrWait(file, line, resource, std::move(hold), has, std::move(action));
}
template <class F, class R>
bool WaitForResourceFormat(const String& file, int line, StrongPtr<R> resource, bool report,
                           std::function<void()> action) {
  return WaitForResourceFormat<F, R>(file, line, std::move(resource), report,
                                     detail::IgnoringResource<R>(std::move(action)));
}

// The waiting form.
template <class F, class R>
void WaitForResourceFormat(const String& file, int line, const WeakPtr<R>& weak, std::function<void()> action) {
  StrongPtr<R> resource = weak.lock();
  if (!resource) return;
  ResolveResource(resource);
  if (!detail::HasFormats(*resource)) return;
  auto hold = [current = WeakPtr<R>(resource)]() mutable {
    StrongPtr<R> now = current.lock();
    ResolveResource(now);
    if (now) current = now;
    return now;
  };
  auto has = [type = F::sType.lock()](StrongPtr<R> now) { return bool(ResolveResourceFormat(type, now, true)); };
  detail::RunOrWait(file, line, resource, std::move(hold), has, detail::IgnoringResource<R>(std::move(action)));
}

}  // namespace TAV
