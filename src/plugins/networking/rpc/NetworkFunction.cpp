#include "plugins/networking/rpc/NetworkFunction.h"

#include "base/SerialMembers.h"

namespace Networking {

uint32_t ObjectArguments(const TAV::StrongPtr<Root::APINode>& function) {
  uint32_t objects = 0, bit = 1;
  if (!function) return objects;
  for (const TAV::StrongPtr<Root::APINode>& child : function->Get_Children()) {
    if (!child || !child->Is(Root::Enum_APINodeType::E_arg)) continue;
    if (child->Has(Root::Enum_APINodeNetworkFlags::E_object)) objects |= bit;
    bit <<= 1;
  }
  return objects;
}

TAV::StrongPtr<TAV::Abstract> OfClass(TAV::StrongPtr<TAV::Abstract> object, const TAV::WeakPtr<Root::APINode>& type) {
  if (!object || TAV::IsOfClass(*object, type)) return object;
  const TAV::StrongPtr<Root::APINode> node = type.lock();
  TAV::Log(0, TAV::Level::Error,
           "Received an object argument that is no '" + (node ? node->Func_GetURI() : String()) + "'.");
  return {};
}

bool NextObjectIs(Root::Stream& stream, const TAV::WeakPtr<Root::APINode>& type) {
  const int64_t start = stream.Get_Seek();
  const String uri = stream.Func_ReadString();
  stream.Set_Seek(start);
  if (uri.empty()) return true;
  const TAV::StrongPtr<Root::APINode> named =
      Root::APINode::Func_FindURI(uri, stream.Domain.lock(), TAV::StrongPtr<Root::APINode>());
  const TAV::StrongPtr<Root::APINode> wanted = type.lock();
  if (named && wanted && (named == wanted || named->Func_IsA(wanted))) return true;
  // The stream says so too: the record cannot be read in step any more.
  stream.Set_Error("Received an object argument that is no '" + (wanted ? wanted->Func_GetURI() : String()) +
                   "': " + uri + ".");
  TAV::Log(0, TAV::Level::Error, stream.Get_Error());
  return false;
}

TAV::StrongPtr<ConnectionRPC> ReceivingLink() {
  const TAV::StrongPtr<ConnectionRPC>& link = ConnectionRPC::s_ReceivedMessageConnection;
  if (!link) {
    TAV::LogMissingThis(ConnectionRPC::sType.lock());
    return {};
  }
  return link->m_Connected ? link : TAV::StrongPtr<ConnectionRPC>();
}

bool ReadWhole(const Root::Stream& stream) {
  const auto* memory = dynamic_cast<const Root::StreamMemory*>(&stream);
  return !memory || !memory->ReadPastEnd();
}

void LogNoConnection(const char* name) {
  TAV::Log(0, TAV::Level::Warning, String("No connection to send 'Func__Send_") + name + "'.");
}

}  // namespace Networking
