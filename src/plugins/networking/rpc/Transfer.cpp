// Resource transfer over an RPC link: sharing a resource (PrepareResource),
// binding and cancelling its network format, requesting its files (the
// format's Export), serving a request, the pump that sends one chunk at a
// time, and receiving sizes and chunks until the target format is finished.
//
// What a peer sends is its input: a size is taken only within the memory
// bound, a chunk only where the file has room, and received files reach the
// cache only under their true hash. The files a receiving format fills
// carry the peer mark, so that an object read from them comes without its
// scripts.
#include <algorithm>
#include <cstdint>
#include <functional>

#include "base/Log.h"
#include "base/serial/SerialVisitor.h"
#include "model/api/APINode.h"
#include "model/filesystem/Filesystem.h"
#include "model/log/SystemLogOptions.h"
#include "model/resource/ObjectResource.h"
#include "model/resource/Resource.h"
#include "model/system/SystemInfo.h"
#include "model/text/Text.h"
#include "plugins/networking/rpc/ConnectionRPC.h"
#include "plugins/networking/transfer/RFNetworkFiles.h"
#include "plugins/root/resource/InternalFormat.h"
#include "plugins/root/resource/TemporaryFiles.h"
#include "platform/sys/Files.h"

namespace Networking {

namespace {

using Status = Root::Enum_ResourceFormatStatus;
using LinkPtr = TAV::StrongPtr<ConnectionRPC>;

constexpr int kFailed = static_cast<int>(Status::E_Failed);
constexpr int kSuccess = static_cast<int>(Status::E_Success);
constexpr int kPending = static_cast<int>(Status::E_Pending);

constexpr int64_t kChunkBytes = 0x20000;
// What one file, and all the memory files one link is receiving, may hold.
constexpr int64_t kMemoryBytes = 268435456;

bool Verbose() { return Root::gSystemLogOptions.m_LogNetworkingVerbose; }
bool Conversions() { return Root::gSystemLogOptions.m_LogResourceConversions; }
bool InClient() { return Root::SystemInfo::Get_LaunchMode() == Root::Enum_SystemLaunchMode::E_Client; }

void Debug(bool enabled, const String& message) {
  if (enabled) TAV::Log(0, TAV::Level::Debug, message);
}

String Readable(int64_t bytes) {
  return Root::Text::Func_FormatUnits(bytes, Root::Text::Enum_Units::E_Memory_Auto1000);
}

String URIOf(const TAV::StrongPtr<Root::Resource>& resource) {
  return resource ? resource->Func_GetURI() : String();
}

String URIOf(const RFNetworkFiles& format) { return URIOf(format.m_Resource.lock()); }

TAV::StrongPtr<RFNetworkFiles> NetworkFormat(const TAV::StrongPtr<Root::ResourceFormat>& format) {
  if (!format || !dynamic_cast<RFNetworkFiles*>(format.Ptr())) return {};
  return TAV::StaticCast<RFNetworkFiles>(format);
}

// The resource's network format, made from its files when missing.
TAV::StrongPtr<RFNetworkFiles> ResolveNetworkFormat(const TAV::StrongPtr<Root::Resource>& resource) {
  return NetworkFormat(resource->Func_ConvertFormat(RFNetworkFiles::sType.lock(), true));
}

template <class Format> TAV::StrongPtr<Format> FindFormat(const Root::Resource& resource) {
  const TAV::StrongPtr<Root::ResourceFormat> found = resource.Func_FindFormat(Format::sType.lock());
  if (!found || !dynamic_cast<Format*>(found.Ptr())) return {};
  return TAV::StaticCast<Format>(found);
}

// The index of the first entry that observes the format, -1 when none.
int EntryOf(const TAV::Array<PendingResource>& entries, const RFNetworkFiles* format) {
  for (int i = 0; i < entries.size(); ++i)
    if (entries[i].m_RFNetworkFiles.lock().Ptr() == format) return i;
  return -1;
}

// The index of the first receiving entry whose network format is managed
// under that ID on the creator's side, -1 when none.
int ReceivingEntry(const ConnectionRPC& link, int32_t id) {
  for (int i = 0; i < link.m_PendingResourcesReceive.size(); ++i) {
    const TAV::StrongPtr<RFNetworkFiles> format = link.m_PendingResourcesReceive[i].m_RFNetworkFiles.lock();
    if (format && format->m_ManagedID == id) return i;
  }
  return -1;
}

// The bytes the link's receiving entries hold in memory files.
int64_t HeldInMemory(const ConnectionRPC& link) {
  int64_t held = 0;
  for (const PendingResource& entry : link.m_PendingResourcesReceive)
    if (const TAV::StrongPtr<Root::RFMemoryFiles> memory = entry.m_RFMemoryFiles.lock())
      for (Root::ResourceMemoryFile& file : memory->m_Files) held += file.m_Stream.Get_Size();
  return held;
}

// Every resource the object refers to, reported once per reference.
void VisitResources(const TAV::StrongPtr<TAV::Abstract>& object,
                    const std::function<void(const TAV::StrongPtr<Root::Resource>&)>& visit) {
  if (!object) return;
  TAV::SerialVisitor visitor(Root::Resource::sType.lock(),
                             [&](TAV::Serial*, const TAV::StrongPtr<TAV::Abstract>&, const char*,
                                 TAV::StrongPtr<TAV::Abstract>& pointer, bool*, bool) {
                               if (pointer && dynamic_cast<Root::Resource*>(pointer.Ptr()))
                                 visit(TAV::StaticCast<Root::Resource>(pointer));
                             });
  object->Serialize(&visitor);
}

TAV::StrongPtr<TAV::Abstract> ObjectOf(const TAV::StrongPtr<Root::Resource>& resource) {
  auto* object = dynamic_cast<Root::ObjectResource*>(resource.Ptr());
  return object ? object->m_Object : TAV::StrongPtr<TAV::Abstract>();
}

void LogInvalidSize(const String& uri, int64_t size) {
  TAV::Log(0, TAV::Level::Error, "Received invalid size for resource: " + uri + " [" + std::to_string(size) + "]");
}

// A size a peer declared for a memory file: -1 (still open) or more, and
// within the bound on its own and together with the rest (`after`: what
// the link's memory files would then hold). A refused one is logged, as
// `what` ("File", "Size") too large.
bool MemorySizeFits(const String& uri, int64_t size, int64_t after, const char* what) {
  if (size < -1) {
    LogInvalidSize(uri, size);
    return false;
  }
  if (size > kMemoryBytes || after > kMemoryBytes) {
    TAV::Log(0, TAV::Level::Error, String(what) + " too large to store into memory (" +
                                       Readable(size > kMemoryBytes ? size : after) + "): " + uri);
    return false;
  }
  return true;
}

// A received chunk of `length` bytes at `offset` into a file of `size`;
// one the file has no room for is refused, logged.
bool ChunkFits(const String& uri, int64_t offset, int64_t length, int64_t size) {
  if (length <= size - offset) return true;
  TAV::Log(0, TAV::Level::Error,
           "Received too much data for resource: " + uri + " [" + std::to_string(offset + length) +
               ", expected: " + std::to_string(size) + "]");
  return false;
}

// Fills the target's files for the export: from the cache, or sized for
// the chunks to come (`open` when a size is still unknown). Kept in
// `restart` is whether a cached file could not be read, and the export must
// request everything instead.
int FillMemoryFiles(RFNetworkFiles& format, Root::RFMemoryFiles& target, const ConnectionRPC& link, bool fromCache,
                    bool& open, bool& restart) {
  const String uri = URIOf(format);
  target.m_Files.clear();
  target.m_Files.Reserve(format.m_Files.size());
  for (const ResourceNetworkFile& file : format.m_Files) {
    Root::ResourceMemoryFile made;
    made.m_Path = file.m_Path;
    made.m_ContentType = file.m_ContentType;
    target.m_Files.push_back(made);
  }
  // Sizes a peer declared are checked, each and together with what the
  // link already holds, before anything is sized to them.
  if (!fromCache) {
    int64_t held = HeldInMemory(link);
    for (const ResourceNetworkFile& file : format.m_Files) {
      held += std::max<int64_t>(file.m_Size, 0);
      if (!MemorySizeFits(uri, file.m_Size, held, "File")) return kFailed;
    }
  }
  for (int i = 0; i < format.m_Files.size(); ++i) {
    const ResourceNetworkFile& file = format.m_Files[i];
    Root::StreamMemory& stream = target.m_Files[i].m_Stream;
    stream.SetDropScripts(true);
    if (fromCache) {
      if (!Root::Filesystem::CacheLoad(stream, file.m_Hash)) {
        TAV::Log(0, TAV::Level::Warning, "Could not read from cache: " + file.m_Hash);
        restart = true;
        return kFailed;
      }
      stream.Set_Seek(0);
    } else if (file.m_Size == -1) {
      open = true;
    } else {
      stream.Set_Size(file.m_Size);
    }
  }
  return kSuccess;
}

// Opens a fresh temporary file for writing. Its name is the runtime's own
// (Func_TemporaryFilename), in the runtime's own folder, so it is opened in
// place, as the cache opens its files: the scripts' path rules refuse the
// application root while the script engine exists.
bool OpenTemporary(Root::ResourceFilename& entry) {
  if (entry.m_Stream.Get_IsOpen() || !Root::Filesystem::IsTemporaryPath(entry.m_Path)) return false;
  entry.m_Stream.m_Handle = platform::sys::OpenFile(Root::Filesystem::Get_RootPath() + "/" + entry.m_Path, "w+b");
  return entry.m_Stream.Get_IsOpen();
}

int FillTemporaryFiles(RFNetworkFiles& format, Root::RFTemporaryFiles& target, bool fromCache, bool& open,
                       bool& restart) {
  target.Func_Clear();
  target.SetFromPeer(true);
  for (const ResourceNetworkFile& file : format.m_Files) {
    if (file.m_Size == -1) open = true;
    Root::ResourceFilename made;
    made.m_Path = Root::Filesystem::Func_TemporaryFilename(".dat");
    made.m_ContentType = file.m_ContentType;
    made.m_Hash = file.m_Hash;
    target.m_Files.push_back(made);
    Root::ResourceFilename& entry = target.m_Files[target.m_Files.size() - 1];
    if (!OpenTemporary(entry)) {
      TAV::Log(0, TAV::Level::Error, "Could not open for write the created temporary file.");
      return kFailed;
    }
    if (!fromCache) continue;
    if (!Root::Filesystem::CacheLoad(entry.m_Stream, file.m_Hash)) {
      TAV::Log(0, TAV::Level::Warning, "Could not transfer from cache: " + file.m_Hash);
      restart = true;
      return kFailed;
    }
    entry.m_Stream.Func_Close();
  }
  return kSuccess;
}

// The transfer of the entry at `index` is complete: the entry leaves the
// list, the files go to the cache under their hashes (launch mode Client),
// the temporary files are closed and the target is finished.
void Complete(ConnectionRPC& link, int index) {
  const PendingResource entry = link.m_PendingResourcesReceive[index];
  // The entry goes first, while `index` still names it: a refused hash logs
  // an Error, and a log callback may change the list; finishing may convert
  // again, and a conversion that finds the entry would wait for it.
  link.m_PendingResourcesReceive.remove(index);
  const TAV::StrongPtr<RFNetworkFiles> format = entry.m_RFNetworkFiles.lock();
  const TAV::StrongPtr<Root::RFMemoryFiles> memory = entry.m_RFMemoryFiles.lock();
  const TAV::StrongPtr<Root::RFTemporaryFiles> temporary = entry.m_RFTemporaryFiles.lock();
  const String uri = format ? URIOf(*format) : String();
  // A peer names the hash: the cache stores a file only under the hash of
  // what it holds, so a wrong one stores nothing.
  auto cache = [&](Root::Stream& stream, int i) {
    if (!InClient() || !format || i >= format->m_Files.size()) return;
    stream.Set_Seek(0);
    const String hash = format->m_Files[i].m_Hash;
    if (hash.empty()) return;
    if (Root::Filesystem::CacheSave(stream, hash).empty())
      TAV::Log(0, TAV::Level::Debug, "Could not write cache for resource: " + uri);
  };
  // The lists are looked up by index each time: what the cache logs may
  // run scripts that change them.
  if (temporary) {
    for (int i = 0; i < temporary->m_Files.size(); ++i) {
      if (temporary->m_Files[i].m_Stream.Get_IsOpen()) cache(temporary->m_Files[i].m_Stream, i);
      if (i < temporary->m_Files.size()) temporary->m_Files[i].m_Stream.Func_Close();
    }
  }
  if (memory)
    for (int i = 0; i < memory->m_Files.size(); ++i) cache(memory->m_Files[i].m_Stream, i);
  if (memory)
    memory->Func_Finish();
  else if (temporary)
    temporary->Func_Finish();
}

}  // namespace

// ---- the network format's link operations ----

void RFNetworkFiles::Func_Initialize() {
  const LinkPtr& dispatched = ConnectionRPC::s_ReceivedMessageConnection;
  if (dispatched) {
    if (!m_Connection) {
      m_Connection = dispatched;
    } else if (m_Connection != dispatched) {
      // A script can bind the format to one link and initialise it on another.
      TAV::Log(0, TAV::Level::Error,
               "Failed assertion: m_Connection == ConnectionRPC::Get_ReceivedMessageConnection()");
      return;
    }
  }
  if (!m_Connection) {
    // A sub-resource follows the link of the object resource that refers to it.
    if (const TAV::StrongPtr<Root::ObjectResource> priming = Root::ObjectResource::s_PrimingResource.lock())
      if (const TAV::StrongPtr<RFNetworkFiles> network = FindFormat<RFNetworkFiles>(*priming))
        m_Connection = network->m_Connection;
  }
  if (!m_Connection) {
    TAV::Log(0, TAV::Level::Error, "Failed assertion: m_Connection");
    return;
  }
  const TAV::StrongPtr<Root::Resource> resource = m_Resource.lock();
  ConnectionRPC& link = *m_Connection;
  // Initialised again (finished, converted anew, read twice), the format
  // keeps the place its resource has on the link.
  if (resource && m_LocalID >= 0 && m_LocalID < link.m_ManagedResources.size() &&
      link.m_ManagedResources[m_LocalID].lock() == resource)
    return;
  const int32_t index = link.m_ManagedResources.size();
  link.m_ManagedResources.push_back(resource);
  if (m_Managed && (m_LocalID == -1 || m_Creator)) {
    m_LocalID = index;
  } else {
    m_Managed = true;
    m_Creator = true;
    m_ManagedID = index;
    m_LocalID = index;
  }
}

void RFNetworkFiles::Func_Terminate() {
  const TAV::StrongPtr<Root::Resource> resource = m_Resource.lock();
  if (!m_Connection || !resource) return;
  const String uri = resource->Func_GetURI();
  ConnectionRPC& link = *m_Connection;
  const int receiving = EntryOf(link.m_PendingResourcesReceive, this);
  if (receiving >= 0) {
    Debug(Verbose(), "Cancelling receiving resource: " + uri);
    link.m_PendingResourcesReceive.remove(receiving);
  }
  const int sending = EntryOf(link.m_PendingResourcesSend, this);
  if (sending >= 0) {
    Debug(Verbose(), "Cancelling sending resource: " + uri);
    link.m_PendingResourcesSend.remove(sending);
  }
}

int RFNetworkFiles::Func_Export(TAV::StrongPtr<Root::ResourceFormat> destination) {
  const TAV::StrongPtr<Root::Resource> resource = m_Resource.lock();
  if (!destination) return kFailed;
  if (!m_Connection) {
    TAV::Log(0, TAV::Level::Error, "Unexpected null pointer of type: Networking.ConnectionRPC");
    return kFailed;
  }
  const String uri = URIOf(resource);
  // Before anything is done to the target: the creator holds the files.
  if (m_Creator) {
    TAV::Log(0, TAV::Level::Error, "Incorrectly requesting resource that we ourselves created: " + uri);
    return kFailed;
  }
  const LinkPtr link = m_Connection;
  for (const PendingResource& entry : link->m_PendingResourcesReceive) {
    const TAV::StrongPtr<RFNetworkFiles> format = entry.m_RFNetworkFiles.lock();
    if (format && format->m_Resource.lock() == resource) return kPending;
  }
  bool fromCache = false;
  if (InClient()) {
    fromCache = true;
    for (const ResourceNetworkFile& file : m_Files)
      if (file.m_Hash.empty() || !Root::Filesystem::CacheExists(file.m_Hash)) fromCache = false;
  }
  auto* memory = dynamic_cast<Root::RFMemoryFiles*>(destination.Ptr());
  auto* temporary = dynamic_cast<Root::RFTemporaryFiles*>(destination.Ptr());
  if (!memory && !temporary) return kFailed;
  PendingResource entry;
  bool open = false;
  for (;;) {
    Debug(Verbose() || Conversions(), (fromCache ? "Retrieving resource from cache: " : "Requesting resource: ") + uri);
    entry = PendingResource();
    entry.m_RFNetworkFiles = TAV::StaticCast<RFNetworkFiles>(GetThisStrong());
    open = false;
    bool restart = false;
    const int filled = memory ? FillMemoryFiles(*this, *memory, *link, fromCache, open, restart)
                              : FillTemporaryFiles(*this, *temporary, fromCache, open, restart);
    if (restart) {
      fromCache = false;
      continue;
    }
    if (filled != kSuccess) return kFailed;
    break;
  }
  if (memory)
    entry.m_RFMemoryFiles = TAV::StaticCast<Root::RFMemoryFiles>(destination);
  else
    entry.m_RFTemporaryFiles = TAV::StaticCast<Root::RFTemporaryFiles>(destination);
  int64_t total = 0;
  for (const ResourceNetworkFile& file : m_Files) total += std::max<int64_t>(file.m_Size, 0);
  if ((total == 0 && !open) || fromCache) return kSuccess;
  link->m_PendingResourcesReceive.push_back(entry);
  // A transfer whose sizes are still open waits for them; nothing asks
  // for it yet.
  if (!open) ConnectionRPC::Func__Send_NetResourceRequest(link, m_ManagedID);
  return kPending;
}

// ---- the link's side ----

void ConnectionRPC::Func_PrepareResource(TAV::StrongPtr<Root::Resource> resource, bool prepare) {
  if (!resource) {
    TAV::Log(0, TAV::Level::Error, "Unexpected null pointer of type: Root.Resource");
    return;
  }
  if (prepare) {
    if (resource->m_Formats.size() > 0) {
      const LinkPtr self = GetThis();
      const TAV::StrongPtr<RFNetworkFiles> present = FindFormat<RFNetworkFiles>(*resource);
      // Made here, the format is bound to this link (the conversion
      // initialises it while this link is the one dispatched) and lists the
      // files it was made from; one that was there already is bound and
      // lists the files again.
      const LinkPtr outer = s_ReceivedMessageConnection;
      s_ReceivedMessageConnection = self;
      const TAV::StrongPtr<RFNetworkFiles> format = ResolveNetworkFormat(resource);
      if (format && format == present) {
        format->Func_Initialize();
        if (const TAV::StrongPtr<Root::RFMemoryFiles> memory = FindFormat<Root::RFMemoryFiles>(*resource))
          format->Func_Import(memory);
        else if (const TAV::StrongPtr<Root::RFTemporaryFiles> temporary = FindFormat<Root::RFTemporaryFiles>(*resource))
          format->Func_Import(temporary);
      }
      s_ReceivedMessageConnection = outer;
    }
    resource->Func_MuteFormats({RFNetworkFiles::sType.lock()});
  } else {
    resource->Func_UnmuteFormats();
  }
  resource->Func_MuteDataObject(prepare);
}

void ConnectionRPC::Func_NetResourceRequest(int32_t ID) {
  const LinkPtr link = s_ReceivedMessageConnection;
  if (!link) return;
  TAV::StrongPtr<Root::Resource> resource =
      ID >= 0 && ID < link->m_ManagedResources.size() ? link->m_ManagedResources[ID].lock()
                                                       : TAV::StrongPtr<Root::Resource>();
  if (!resource) {
    TAV::Log(0, TAV::Level::Error, "Requested resource ID is invalid.");
    return;
  }
  TAV::StrongPtr<RFNetworkFiles> format = ResolveNetworkFormat(resource);
  if (!format || !format->m_Creator) {
    TAV::Log(0, TAV::Level::Error, "Requested resource ID references a resource we have not created.");
    return;
  }
  const String uri = resource->Func_GetURI();
  Debug(Verbose() || Conversions(), "Having resource requested: " + uri);
  const TAV::StrongPtr<TAV::Abstract> object = ObjectOf(resource);
  bool refers = false;
  VisitResources(object, [&](const TAV::StrongPtr<Root::Resource>&) { refers = true; });
  if (refers) {
    // The object's files are written again from the object, which its
    // sub-resources may have changed, and the requester learns their sizes.
    resource->Func_ExpireFormats({Root::RFInternal::sType.lock()});
    const TAV::StrongPtr<Root::ResourceFormat> rebuilt =
        resource->Func_ConvertFormat(Root::RFMemoryFiles::sType.lock(), true);
    auto* memory = dynamic_cast<Root::RFMemoryFiles*>(rebuilt.Ptr());
    if (!memory) {
      TAV::Log(0, TAV::Level::Warning, "Requested resource did not have transmittable data.");
      return;
    }
    // The network format expired with the rest: it lists the new files.
    format = ResolveNetworkFormat(resource);
    if (!format) {
      Debug(Conversions(), "Requested resource lost while processing its sub-resources.");
      return;
    }
  }
  for (int i = 0; i < link->m_PendingResourcesSend.size(); ++i) {
    const TAV::StrongPtr<RFNetworkFiles> sending = link->m_PendingResourcesSend[i].m_RFNetworkFiles.lock();
    if (sending && sending->m_Resource.lock() == resource) {
      Debug(Conversions(), "Cancelling sending resource: " + uri);
      link->m_PendingResourcesSend.remove(i);
      break;
    }
  }
  const TAV::StrongPtr<Root::RFMemoryFiles> memory = FindFormat<Root::RFMemoryFiles>(*resource);
  const TAV::StrongPtr<Root::RFTemporaryFiles> temporary = FindFormat<Root::RFTemporaryFiles>(*resource);
  if (!memory && !temporary) {
    Debug(Verbose(), "Resource requested without having file/memory representation: " + uri);
    return;
  }
  if (temporary) {
    bool invalid = false;
    for (const Root::ResourceFilename& file : temporary->m_Files) {
      if (file.m_Stream.Get_IsOpen()) continue;
      Debug(Verbose(), "Resource requested has invalid temporary file representation: " + uri);
      invalid = true;
    }
    if (invalid) return;
  }
  if (memory) {
    // A script can set the files a format lists: a hash that is no file
    // name is refused, not stopped on.
    for (const ResourceNetworkFile& file : format->m_Files) {
      if (Root::Text::Func_ValidateFilename(file.m_Hash)) continue;
      TAV::Log(0, TAV::Level::Error, "Failed assertion: Root::Text::Func_ValidateFilename(file.Get_Hash())");
      return;
    }
  }
  PendingResource entry;
  entry.m_CurrentVersion = ++sLastResourceVersion;
  entry.m_RFNetworkFiles = format;
  entry.m_RFMemoryFiles = memory;
  entry.m_RFTemporaryFiles = temporary;
  // The requester learns the new sizes as the transmission starts.
  entry.mSizesFirst = refers;
  link->m_PendingResourcesSend.push_back(entry);
  VisitResources(object, [](const TAV::StrongPtr<Root::Resource>& referred) { referred->Func_UnmuteFormats(); });
}

void ConnectionRPC::PumpResources() {
  const LinkPtr self = GetThis();
  while (m_PendingResourcesSend.size() > 0 && m_ConnectionTCP &&
         m_ConnectionTCP->m_BufferSend.Get_Size() <= m_ConnectionTCP->m_BufferSendOffset) {
    PendingResource& entry = m_PendingResourcesSend[0];
    const TAV::StrongPtr<RFNetworkFiles> format = entry.m_RFNetworkFiles.lock();
    if (!format || format->m_Status == Status::E_Expired) {
      TAV::Log(0, TAV::Level::Warning, "Resource requested has became irrelevant.");
      m_PendingResourcesSend.remove(0);
      continue;
    }
    // The sizes of files written again from the object go first, as one
    // step of the pump: an entry per resource, sent while nothing else
    // waits, so a peer's requests queue no more than that.
    if (entry.mSizesFirst) {
      entry.mSizesFirst = false;
      TAV::Array<int64_t> sizes;
      if (const TAV::StrongPtr<Root::RFMemoryFiles> memory = entry.m_RFMemoryFiles.lock())
        for (Root::ResourceMemoryFile& file : memory->m_Files) sizes.push_back(file.m_Stream.Get_Size());
      Func__Send_NetResourceSize(self, format->m_ManagedID, sizes);
      return;
    }
    // Past the last file (a resource without files): nothing to send.
    if (entry.m_CurrentFile >= format->m_Files.size()) {
      m_PendingResourcesSend.remove(0);
      continue;
    }
    const String uri = URIOf(*format);
    const TAV::StrongPtr<Root::RFMemoryFiles> memory = entry.m_RFMemoryFiles.lock();
    const TAV::StrongPtr<Root::RFTemporaryFiles> temporary = entry.m_RFTemporaryFiles.lock();
    // Copied: a log callback may run scripts that change the list, and
    // `entry` with it.
    const int index = entry.m_CurrentFile;
    const int64_t offset = entry.m_CurrentOffset;
    const int32_t version = entry.m_CurrentVersion;
    // An entry that cannot be sent goes, so that the link's other sends go
    // on; unless a log callback already took it from the front.
    auto drop = [&] {
      if (m_PendingResourcesSend.size() > 0 && m_PendingResourcesSend[0].m_RFNetworkFiles.lock() == format)
        m_PendingResourcesSend.remove(0);
    };
    // The file's stream, looked up again after each log (scripts can set
    // the target's Files); null, with the error logged, when there is none.
    String path;
    auto locate = [&]() -> Root::Stream* {
      if (memory && index < memory->m_Files.size()) {
        path = memory->m_Files[index].m_Path;
        return &memory->m_Files[index].m_Stream;
      }
      if (!memory && temporary && index < temporary->m_Files.size()) {
        Root::ResourceFilename& file = temporary->m_Files[index];
        path = file.m_Path;
        if (file.m_Stream.Get_IsOpen()) return &file.m_Stream;
        // Without its file the bytes cannot be read: nothing is sent.
        TAV::Log(0, TAV::Level::Error, "Missing file handle.");
        return nullptr;
      }
      TAV::Log(0, TAV::Level::Error, "Invalid pending entry.");
      return nullptr;
    };
    Root::Stream* source = locate();
    if (!source) {
      drop();
      continue;
    }
    const int64_t size = source->Get_Size();
    const uintptr_t address = reinterpret_cast<uintptr_t>(source);
    int64_t length = 0;
    if (size != 0) {
      length = std::min(size - offset, kChunkBytes);
      if (length <= 0) {
        TAV::Log(0, TAV::Level::Error,
                 "Sent too much data for resource: " + uri + " [" + std::to_string(offset) +
                     ", expected: " + std::to_string(size) + "]");
        drop();
        continue;
      }
    } else {
      TAV::Log(0, TAV::Level::Warning, "Resource has no data to send: " + uri);
    }
    Debug(Verbose() || Conversions(),
          "Sending chunk " + std::to_string(offset) + "-" + std::to_string(offset + length) + " of " +
              std::to_string(size) + " from " + path + ":" + std::to_string(address));
    const uint8_t* bytes = nullptr;
    if (length > 0) {
      // A file that scripts replaced meanwhile is read only where it
      // still has the bytes.
      source = locate();
      if (source && source->Get_Size() < offset + length) {
        TAV::Log(0, TAV::Level::Error, "Invalid pending entry.");
        source = nullptr;
      }
      bytes = source ? source->ReadRawAt(offset, length) : nullptr;
      if (!bytes) {
        drop();
        continue;
      }
    }
    Root::StreamMemory arguments;
    arguments.Set_Flags(Root::StreamMemory::Enum_StreamMemoryFlags::E_PointerSwizzle);
    arguments.Func_WriteInt(format->m_ManagedID);
    arguments.Func_WriteInt(version);
    arguments.Func_WriteInt(index);
    arguments.Func_WriteLong(offset);
    // The byte array: its count, then the bytes.
    arguments.Func_WriteInt(static_cast<int32_t>(length));
    if (length > 0) arguments.WriteRaw(bytes, length);
    Root::StreamMemory metadata;
    if (!Func_SendRPC(g_function_Networking_ConnectionRPC_NetResourceChunk, arguments, metadata)) return;
    // The send may have changed the list (a script on a log callback).
    if (m_PendingResourcesSend.size() == 0 || m_PendingResourcesSend[0].m_RFNetworkFiles.lock() != format) return;
    PendingResource& sent = m_PendingResourcesSend[0];
    sent.m_CurrentOffset = offset + length;
    if (sent.m_CurrentOffset >= size) {
      sent.m_CurrentFile = index + 1;
      sent.m_CurrentOffset = 0;
      if (sent.m_CurrentFile >= format->m_Files.size()) m_PendingResourcesSend.remove(0);
    }
    return;
  }
}

void ConnectionRPC::Func_NetResourceSize(int32_t ID, const TAV::Array<int64_t>& sizes) {
  const LinkPtr link = s_ReceivedMessageConnection;
  if (!link) return;
  const int index = ReceivingEntry(*link, ID);
  if (index < 0) return;
  PendingResource& entry = link->m_PendingResourcesReceive[index];
  // Sizes in the middle of a transmission are a peer's fault, not a stop.
  if (entry.m_CurrentFile != 0) {
    TAV::Log(0, TAV::Level::Error, "Failed assertion: pending.Get_CurrentFile() == 0");
    return;
  }
  if (entry.m_CurrentOffset != 0) {
    TAV::Log(0, TAV::Level::Error, "Failed assertion: pending.Get_CurrentOffset() == 0");
    return;
  }
  const TAV::StrongPtr<RFNetworkFiles> format = entry.m_RFNetworkFiles.lock();
  const TAV::StrongPtr<Root::RFMemoryFiles> memory = entry.m_RFMemoryFiles.lock();
  const TAV::StrongPtr<Root::RFTemporaryFiles> temporary = entry.m_RFTemporaryFiles.lock();
  const String uri = URIOf(*format);
  // The files from the first refused size on keep their sizes.
  int taken = sizes.size();
  if (memory) {
    if (sizes.size() != memory->m_Files.size()) {
      TAV::Log(0, TAV::Level::Error, "Received incorrect number of memory file sizes.");
      return;
    }
    int64_t held = HeldInMemory(*link);
    for (int i = 0; i < sizes.size(); ++i) {
      Root::StreamMemory& stream = memory->m_Files[i].m_Stream;
      const int64_t size = sizes[i];
      const int64_t after = held - stream.Get_Size() + std::max<int64_t>(size, 0);
      if (!MemorySizeFits(uri, size, after, "Size")) {
        taken = i;
        break;
      }
      stream.Set_Size(0);
      stream.Set_Size(std::max<int64_t>(size, 0));
      held = after;
    }
  } else if (temporary) {
    if (sizes.size() != temporary->m_Files.size()) {
      TAV::Log(0, TAV::Level::Error, "Received incorrect number of temporary file sizes.");
      return;
    }
    for (int i = 0; i < sizes.size(); ++i) {
      if (sizes[i] >= -1) continue;
      LogInvalidSize(uri, sizes[i]);
      taken = i;
      break;
    }
  }
  for (int i = 0; i < taken && i < format->m_Files.size(); ++i) {
    format->m_Files[i].m_Size = sizes[i];
    format->m_Files[i].m_Rebuilt = true;
  }
}

void ConnectionRPC::Func_NetResourceChunk(int32_t ID, int32_t version, int32_t file, int64_t offset,
                                          const TAV::Array<uint8_t>& data) {
  const LinkPtr link = s_ReceivedMessageConnection;
  if (!link) return;
  const int index = ReceivingEntry(*link, ID);
  if (index < 0) return;
  PendingResource& entry = link->m_PendingResourcesReceive[index];
  const TAV::StrongPtr<RFNetworkFiles> format = entry.m_RFNetworkFiles.lock();
  const TAV::StrongPtr<Root::RFMemoryFiles> memory = entry.m_RFMemoryFiles.lock();
  const TAV::StrongPtr<Root::RFTemporaryFiles> temporary = entry.m_RFTemporaryFiles.lock();
  const String uri = URIOf(*format);
  if (version != entry.m_CurrentVersion || file != entry.m_CurrentFile || offset != entry.m_CurrentOffset) {
    const String where = std::to_string(file) + ":" + std::to_string(offset);
    if (file != 0 || offset != 0) {
      if (version == entry.m_CurrentVersion || entry.m_CurrentFile != 0 || entry.m_CurrentOffset != 0)
        TAV::Log(0, TAV::Level::Error,
                 "Received data with incorrect offset for resource: " + uri + " [" + where + ", expected: " +
                     std::to_string(entry.m_CurrentFile) + ":" + std::to_string(entry.m_CurrentOffset) + "]");
      else
        TAV::Log(0, TAV::Level::Verbose, "Ditching outdated data for resource: " + uri + " [" + where + "]");
      return;
    }
    // A transmission starts: the temporary files are written anew (emptied,
    // so that a shorter file keeps no bytes of the last one).
    if (temporary)
      for (Root::ResourceFilename& written : temporary->m_Files)
        if (written.m_Stream.Get_IsOpen()) {
          written.m_Stream.Func_Clear();
          written.m_Stream.Set_Seek(0);
        }
    entry.m_CurrentVersion = version;
    entry.m_CurrentFile = 0;
    entry.m_CurrentOffset = 0;
  }
  if (entry.m_CurrentFile >= format->m_Files.size()) return;
  const int64_t size = format->m_Files[entry.m_CurrentFile].m_Size;
  const int64_t length = data.size();
  if (!ChunkFits(uri, entry.m_CurrentOffset, length, size)) return;
  if (memory) {
    if (entry.m_CurrentFile >= memory->m_Files.size()) return;
    Root::StreamMemory& stream = memory->m_Files[entry.m_CurrentFile].m_Stream;
    // The file was sized to its Size; one a script changed takes no more.
    if (!ChunkFits(uri, entry.m_CurrentOffset, length, stream.Get_Size())) return;
    if (length > 0) {
      stream.Set_Seek(entry.m_CurrentOffset);
      stream.WriteRaw(data.data(), length);
    }
  } else if (temporary) {
    Root::StreamFile* written =
        entry.m_CurrentFile < temporary->m_Files.size() ? &temporary->m_Files[entry.m_CurrentFile].m_Stream : nullptr;
    bool complete = written && written->Get_IsOpen();
    if (complete && length > 0) {
      written->Set_Seek(entry.m_CurrentOffset);
      written->WriteRaw(data.data(), length);
      complete = written->Get_Seek() == entry.m_CurrentOffset + length;
    }
    if (!complete) {
      TAV::Log(0, TAV::Level::Error, "Could not write to temporary file.");
      return;
    }
  }
  entry.m_CurrentOffset += length;
  if (entry.m_CurrentOffset >= size) {
    ++entry.m_CurrentFile;
    entry.m_CurrentOffset = 0;
  }
  if (entry.m_CurrentFile >= format->m_Files.size()) Complete(*link, index);
}

}  // namespace Networking
