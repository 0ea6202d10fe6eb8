/*
 * Serialises a transfer's position and computes its progress on demand from the network format.
 * That format is held weakly, so each getter locks it first and answers empty or zero once it is
 * gone.
 */
#include "plugins/networking/transfer/PendingResource.h"

#include "base/SerialMembers.h"
#include "plugins/networking/transfer/RFNetworkFiles.h"

namespace Networking {

TAV_DEFINE_SERIALIZE_FIELDS(PendingResource, NETWORKING_PENDING_RESOURCE_MEMBERS)

String PendingResource::Get_ProgressURI() const {
  TAV::StrongPtr<RFNetworkFiles> format = m_RFNetworkFiles.lock();
  if (!format) return String();
  TAV::StrongPtr<Root::Resource> resource = format->m_Resource.lock();
  return resource ? resource->Func_GetURI() : String();
}

float PendingResource::Get_ProgressValue() const {
  TAV::StrongPtr<RFNetworkFiles> format = m_RFNetworkFiles.lock();
  if (!format) return 0;
  double value = static_cast<double>(m_CurrentOffset);
  // Earlier files count in full: sizes 100, 50 and 70 with CurrentFile 1 and offset 20 give 120.
  for (int i = 0; i < m_CurrentFile && i < format->m_Files.size(); ++i) value += format->m_Files[i].m_Size;
  return static_cast<float>(value);
}

float PendingResource::Get_ProgressMax() const {
  TAV::StrongPtr<RFNetworkFiles> format = m_RFNetworkFiles.lock();
  if (!format) return 0;
  double total = 0;
  for (const ResourceNetworkFile& file : format->m_Files) total += file.m_Size;
  return static_cast<float>(total);
}

}  // namespace Networking
