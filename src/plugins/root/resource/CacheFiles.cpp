/*
 * Exports files known by their cache hash into memory: for a client, each entry's content is
 * loaded from the cache into a stream of an RFMemoryFiles destination.
 */
#include "plugins/root/resource/CacheFiles.h"

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/filesystem/Filesystem.h"
#include "model/system/SystemInfo.h"

namespace Root {

TAV_DEFINE_MEMBERS(RFCacheFiles, ROOT_RF_CACHE_FILES_MEMBERS)

// Its own body only in that an entry does not become the serialiser's object.
void ResourceCacheFile::Serialize(TAV::Serial* serial) {
  TAV_SERIALIZE_FIELDS(ROOT_RESOURCE_CACHE_FILE_MEMBERS)
  TAV::Abstract::Serialize(serial);
}

TAV_DEFINE_SERIALIZE_OBJECT(RFCacheFiles, ResourceFormat, ROOT_RF_CACHE_FILES_MEMBERS)

bool RFCacheFiles::Func_CanExport(const TAV::StrongPtr<APINode>& format) {
  const TAV::StrongPtr<APINode> memory = RFMemoryFiles::sType.lock();
  return format && memory && format->Func_IsA(memory);
}

// Returns 1 when all entries were loaded, also when there are none. Outside client mode, or for
// another destination format, it returns 0 before the destination is touched.
int RFCacheFiles::Func_Export(TAV::StrongPtr<ResourceFormat> destination) {
  auto* memory = dynamic_cast<RFMemoryFiles*>(destination.Ptr());
  if (SystemInfo::Get_LaunchMode() != Enum_SystemLaunchMode::E_Client || !memory) return 0;
  memory->m_Files.clear();
  for (const ResourceCacheFile& entry : m_Files) {
    ResourceMemoryFile file;
    file.m_ContentType = entry.m_ContentType;
    // Pushed before loading, so the cache fills the stream of the stored element and no loaded
    // content is copied from the local one.
    memory->m_Files.push_back(file);
    if (!Filesystem::CacheLoad(memory->m_Files[memory->m_Files.size() - 1].m_Stream, entry.m_Hash)) {
      TAV::Log(0, TAV::Level::Warning, "Could not stream cache for: " + entry.m_Hash);
      return 0;
    }
  }
  return 1;
}

}  // namespace Root
