#pragma once
// Resources made on the fly from file paths (the kit's own images, files a
// script reads, stylesheet URLs), which are no resources of the project: a
// resource whose one format points at the files, or, when the package holds
// the path as a plain entry, a memory copy of the entry's data. The lookup
// table holds what it made weakly: a caller that needs a resource for the
// whole run keeps it itself.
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
// path). `checkExistence`: files that are missing give none. The lookup
// table is keyed by class and paths. Not typed: MakeInstantResource<T> is.
StrongPtr<Root::Resource> MakeInstantResourceOf(const Array<String>& paths, const Array<String>& contentTypes,
                                                bool checkExistence, bool useLookupTable,
                                                const StrongPtr<Root::APINode>& type);

template <class T>
StrongPtr<T> MakeInstantResource(const Array<String>& paths, const Array<String>& contentTypes, bool checkExistence,
                                 bool useLookupTable, const StrongPtr<Root::APINode>& type) {
  return StaticCast<T>(MakeInstantResourceOf(paths, contentTypes, checkExistence, useLookupTable, type));
}

// An image from a path, trying the PNG and SVG forms of the same path:
// ".png" then ".svg" for a PNG path, the reverse for an SVG path, and for
// any other the path itself, then ".svg", then ".png". Empty when none
// exists.
StrongPtr<Root::Image> LoadImageResource(const String& path, bool cache);

// Gives the resource one format holding a file's bytes in memory, under its
// path and content type.
void AddMemoryFile(Root::Resource& resource, const String& path, const String& contentType, const String& bytes);

// Forgets the lookup table (tests).
void ClearPathResources();

}  // namespace TAV
