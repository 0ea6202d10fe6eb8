/*
 * Lists the files of memory or temporary files by name, type, size and hash, and decides when that
 * list may pass through a serialiser. An import replaces the whole list, and a text serialiser is
 * turned away before the format's own members are reached. The two type tests at the top of the
 * import mirror what the format says it can import.
 */
#include "plugins/networking/transfer/RFNetworkFiles.h"

#include "base/Hash.h"
#include "base/Log.h"
#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/filesystem/Filesystem.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/resource/TemporaryFiles.h"

namespace Networking {

TAV_DEFINE_MEMBERS(RFNetworkFiles, NETWORKING_RF_NETWORK_FILES_MEMBERS)

void RFNetworkFiles::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  if (SerializeCustom(serial)) {
    TAV_SERIALIZE_FIELDS(NETWORKING_RF_NETWORK_FILES_MEMBERS)
  }
  Root::ResourceFormat::Serialize(serial);
}

void RFNetworkFiles::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

// A stop in the format's own design; a script (Root.Text.WriteXMLObject) or
// a stored project reaches it, so it is logged and skipped instead.
bool RFNetworkFiles::SerializeCustom(TAV::Serial* serial) {
  // Binary serialisers pass at once, whatever the launch mode.
  if (!serial->IsTextBased()) return true;
  if (Root::SystemInfo::Get_LaunchMode() != Root::Enum_SystemLaunchMode::E_Client) {
    TAV::Log(0, TAV::Level::Error, "Failed assertion: !serial->IsTextBased()");
    return false;
  }
  // Reached only in the Client launch mode, where reading text goes on and writing it is refused.
  if (serial->IsWriting()) {
    TAV::Log(0, TAV::Level::Error, "Failed assertion: !(serial->IsTextBased() && serial->IsWriting())");
    return false;
  }
  return true;
}

namespace {

// False when either the type or the base handle is null, so callers need no test of their own.
bool IsA(const TAV::StrongPtr<Root::APINode>& type, const TAV::WeakPtr<Root::APINode>& base) {
  const TAV::StrongPtr<Root::APINode> node = base.lock();
  return type && node && type->Func_IsA(node);
}

bool IsFileFormat(const TAV::StrongPtr<Root::APINode>& type) {
  return IsA(type, Root::RFMemoryFiles::sType) || IsA(type, Root::RFTemporaryFiles::sType);
}

}  // namespace

int32_t RFNetworkFiles::Func_GetPriority(const TAV::StrongPtr<Root::APINode>& other, bool otherRuns) {
  return Root::ResourceFormat::Func_GetPriority(other, otherRuns) + (IsA(other, Root::RFMemoryFiles::sType) ? 1000 : 0);
}

bool RFNetworkFiles::Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) { return IsFileFormat(format); }

bool RFNetworkFiles::Func_CanExport(const TAV::StrongPtr<Root::APINode>& format) { return IsFileFormat(format); }

int RFNetworkFiles::Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) {
  if (auto* memory = dynamic_cast<Root::RFMemoryFiles*>(source.Ptr())) {
    // Cleared first, so that a second import replaces the list instead of adding to it.
    m_Files.clear();
    for (const Root::ResourceMemoryFile& file : memory->m_Files) {
      ResourceNetworkFile listed;
      // Folders are dropped: "maps/a.png" is listed as "a.png", so files of the same name from two
      // folders end up with equal paths.
      listed.m_Path = Root::Filesystem::Func_GetFilenameAndExtension(file.m_Path);
      listed.m_ContentType = file.m_ContentType;
      const String& bytes = file.m_Stream.Get_Data();
      listed.m_Hash = TAV::HashMD5(bytes);
      listed.m_Size = static_cast<int64_t>(bytes.size());
      m_Files.push_back(listed);
    }
    return 1;
  }
  if (auto* temporary = dynamic_cast<Root::RFTemporaryFiles*>(source.Ptr())) {
    m_Files.clear();
    for (Root::ResourceFilename& file : temporary->m_Files) {
      ResourceNetworkFile listed;
      listed.m_Path = Root::Filesystem::Func_GetFilenameAndExtension(file.m_Path);
      listed.m_ContentType = file.m_ContentType;
      // The hash is taken over as the source holds it; unlike the memory case, nothing is computed
      // from the bytes here.
      listed.m_Hash = file.m_Hash;
      // An open file may hold bytes not yet on disk.
      listed.m_Size = file.m_Stream.Get_IsOpen() ? file.m_Stream.Get_Size() : file.Get_Size();
      m_Files.push_back(listed);
    }
    return 1;
  }
  return 0;
}

}  // namespace Networking
