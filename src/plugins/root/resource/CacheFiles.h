#pragma once
// Root.RFCacheFiles: a resource whose files lie in the cache of contents by
// hash (Root::Filesystem::CacheSave ...), one entry per file, turned back
// into memory files on demand.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Array.h"
#include "model/MemberTable.h"
#include "model/resource/Resource.h"

namespace Root {

// One file of the format: its content type and the hash it is cached under.
// Scripts never see it: its type is that of the object base.
#define ROOT_RESOURCE_CACHE_FILE_MEMBERS(X, C)        \
  X(C, FIELD, ContentType, String, , kept, none)      \
  X(C, FIELD, Hash, String, , kept, none)

class ResourceCacheFile : public TAV::ApiObject<ResourceCacheFile> {
 public:
  // The stored bounds count an entry as 64 bytes, whatever its layout.
  static constexpr uint64_t kSerialElementSize = 64;

  // No class node of its own: that of the object base.
  using TAV::Abstract::sType;
  const TAV::WeakPtr<APINode>& GetType(bool baseType = false) const override {
    return TAV::Abstract::GetType(baseType);
  }
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  TAV_OBJECT_EQUALITY(ResourceCacheFile, ROOT_RESOURCE_CACHE_FILE_MEMBERS)

  TAV_DECLARE_MEMBERS(ROOT_RESOURCE_CACHE_FILE_MEMBERS)
};

#define ROOT_RF_CACHE_FILES_MEMBERS(X, C)                              \
  X(C, BIND, _New, TAV::Constructor<&RFCacheFiles::Func__New>)         \
  X(C, FIELD, Files, TAV::Array<ResourceCacheFile>, , kept, field)     \
  X(C, ARRAY, Files, ResourceCacheFile, member, TAV::kUnlinked)

class RFCacheFiles : public TAV::ApiObject<RFCacheFiles, ResourceFormat> {
 public:
  TAV_DECLARE_MEMBERS(ROOT_RF_CACHE_FILES_MEMBERS)
  void Serialize(TAV::Serial* serial) override;
  bool Func_CanImport(const TAV::StrongPtr<APINode>&) override { return false; }
  // Into memory files (or a format derived from them).
  bool Func_CanExport(const TAV::StrongPtr<APINode>& format) override;
  int Func_Import(TAV::StrongPtr<ResourceFormat>) override { return 0; }
  // In launch mode Client only: the target's files become one memory file
  // per entry, in order, with the entry's content type and cached content;
  // "Could not stream cache for: " + hash (Warning) stops at an entry that
  // cannot be loaded, keeping the files made so far.
  int Func_Export(TAV::StrongPtr<ResourceFormat> destination) override;
  TAV_DERIVED_EQUALITY(RFCacheFiles, ResourceFormat, ROOT_RF_CACHE_FILES_MEMBERS)
};

}  // namespace Root
