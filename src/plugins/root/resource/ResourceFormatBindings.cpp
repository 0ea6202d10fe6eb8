// The binding entries of the file-name, memory-file, temporary-file,
// cache-file, internal and null formats and of their records: their member
// tables and the format member set each carries under its own class node
// (resource/ResourceMemberSet.h). The resources, their format base and the
// package entries are in ResourceBindings.cpp, so that neither source takes
// long to build.
#include "bind/LuaFamilies.h"
#include "plugins/root/bind/ClassBindings.h"
#include "plugins/root/resource/CacheFiles.h"
#include "plugins/root/resource/InternalFormat.h"
#include "plugins/root/resource/ResourceMemberSet.h"
#include "plugins/root/resource/TemporaryFiles.h"

namespace Root {

// clang-format off
ROOT_BINDING_SOURCE(ResourceFormats,
    ROOT_FORMAT_CLASS(RFCacheFiles)
    TAV_BINDING_ENTRIES(RFCacheFiles, "Root.RFCacheFiles", ROOT_RF_CACHE_FILES_MEMBERS)
    TAV_LENT_ARRAY_BINDING_ENTRIES(RFCacheFiles, "Root.RFCacheFiles", ROOT_RF_CACHE_FILES_MEMBERS)
    ROOT_FORMAT_CLASS(RFNull)
    TAV_BINDING_ENTRIES(RFNull, "Root.RFNull", ROOT_RF_NULL_MEMBERS)
    ROOT_FORMAT_CLASS(RFInternal)
    TAV_BINDING_ENTRIES(RFInternal, "Root.RFInternal", ROOT_RF_INTERNAL_MEMBERS)
    ROOT_FORMAT_CLASS(RFFilenames)
    TAV_BINDING_ENTRIES(RFFilenames, "Root.RFFilenames", ROOT_RF_FILENAMES_MEMBERS)
    TAV_LENT_ARRAY_BINDING_ENTRIES(RFFilenames, "Root.RFFilenames", ROOT_RF_FILENAMES_MEMBERS)
    ROOT_FORMAT_CLASS(RFTemporaryFiles)
    TAV_BINDING_ENTRIES(RFTemporaryFiles, "Root.RFTemporaryFiles", ROOT_RF_TEMPORARY_FILES_MEMBERS)
    TAV_LENT_ARRAY_BINDING_ENTRIES(RFTemporaryFiles, "Root.RFTemporaryFiles", ROOT_RF_TEMPORARY_FILES_MEMBERS)
    ROOT_FORMAT_CLASS(RFMemoryFiles)
    TAV_BINDING_ENTRIES(RFMemoryFiles, "Root.RFMemoryFiles", ROOT_RF_MEMORY_FILES_MEMBERS)
    TAV_LENT_ARRAY_BINDING_ENTRIES(RFMemoryFiles, "Root.RFMemoryFiles", ROOT_RF_MEMORY_FILES_MEMBERS)
    TAV_BINDING_ENTRIES(ResourceFilename, "Root.ResourceFilename", ROOT_RESOURCE_FILENAME_MEMBERS)
    TAV_BINDING_ENTRIES(ResourceMemoryFile, "Root.ResourceMemoryFile", ROOT_RESOURCE_MEMORY_FILE_MEMBERS))
// clang-format on

}  // namespace Root
