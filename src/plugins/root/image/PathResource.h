#pragma once
// Resources made on the fly from file paths (the kit's own images, which are
// no resources of the project): a resource whose one format points at the
// files, or, when the package holds the path as a plain entry, at the
// entry's data. With caching, one path list gives one resource for the run.
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"

namespace Root {
class APINode;
class Image;
class Resource;
}  // namespace Root

namespace TAV {

// The resource of class `type` for the paths (contentTypes empty or one per
// path). `mustExist`: files that are missing give none. Not typed: the
// caller converts (GetPathResource<T>).
StrongPtr<Root::Resource> GetPathResourceOf(const Array<String>& paths, const Array<String>& contentTypes,
                                            bool mustExist, bool cache, const StrongPtr<Root::APINode>& type);

template <class T>
StrongPtr<T> GetPathResource(const Array<String>& paths, const Array<String>& contentTypes, bool mustExist, bool cache,
                             const StrongPtr<Root::APINode>& type) {
  return StaticCast<T>(GetPathResourceOf(paths, contentTypes, mustExist, cache, type));
}

// An image from a path, trying the PNG and SVG forms of the same path:
// ".png" then ".svg" for a PNG path, the reverse for an SVG path, and for
// any other the path itself, then ".svg", then ".png". Empty when none
// exists.
StrongPtr<Root::Image> LoadImageResource(const String& path, bool cache);

// Forgets every cached path resource (tests).
void ClearPathResources();

}  // namespace TAV
