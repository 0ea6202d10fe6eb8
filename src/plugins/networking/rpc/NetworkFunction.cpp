/*
 * Holds the parts of sending and receiving a network function that do not depend on its argument
 * types. A receive stub reads its arguments, with objects from the peer checked by class, then
 * calls ArgumentsRead, and runs its body only if ReceivingLink still yields a link. Stubs with
 * plain arguments are listed here once, and gLoan tracks the loan being read, so that
 * ArgumentsRead can end it without the stub knowing of it.
 */
#include "plugins/networking/rpc/NetworkFunction.h"

#include <utility>
#include <vector>

#include "base/Bytes.h"
#include "base/SerialMembers.h"

namespace Networking {

uint32_t ObjectArguments(const TAV::StrongPtr<Root::APINode>& function) {
  uint32_t objects = 0, bit = 1;
  if (!function) return objects;
  for (const TAV::StrongPtr<Root::APINode>& child : function->Get_Children()) {
    if (!child || !child->Is(Root::Enum_APINodeType::E_arg)) continue;
    if (child->Has(Root::Enum_APINodeNetworkFlags::E_object)) objects |= bit;
    // Only argument children move the bit: for an argument, a child of another kind and a flagged
    // argument, the result is 2, not 4.
    bit <<= 1;
  }
  return objects;
}

TAV::StrongPtr<TAV::Abstract> OfClass(TAV::StrongPtr<TAV::Abstract> object, const TAV::WeakPtr<Root::APINode>& type) {
  // An empty object passes as a null argument. A wrong class also becomes null below, which by
  // itself does not drop the call.
  if (!object || TAV::IsOfClass(*object, type)) return object;
  const TAV::StrongPtr<Root::APINode> node = type.lock();
  TAV::Log(0, TAV::Level::Error,
           "Received an object argument that is no '" + (node ? node->Func_GetURI() : String()) + "'.");
  return {};
}

bool NextObjectIs(Root::Stream& stream, const TAV::WeakPtr<Root::APINode>& type) {
  const int64_t start = stream.Get_Seek();
  const String uri = stream.Func_ReadString();
  // Rewound because the object's reader needs the class name again.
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

namespace {

// Few stubs are listed (one per network function), and each call looks its
// own up: a short list.
std::vector<std::pair<TAV::NativeInvoker, PlainRecordBytes>>& PlainReceivers() {
  // Built on first use, since stubs list themselves during static initialization, whose order
  // across sources is not fixed.
  static std::vector<std::pair<TAV::NativeInvoker, PlainRecordBytes>> receivers;
  return receivers;
}

// The loan a stub reads now, if any.
RecordLoan* gLoan = nullptr;

}  // namespace

bool ListPlainReceiver(TAV::NativeInvoker receiver, PlainRecordBytes bytes) {
  PlainReceivers().emplace_back(receiver, bytes);
  return true;
}

PlainRecordBytes PlainReceiverRecord(TAV::NativeInvoker receiver) {
  for (const auto& [listed, bytes] : PlainReceivers())
    if (listed == receiver) return bytes;
  return nullptr;
}

void RecordLoan::Lend(Root::StreamMemory& buffer, Root::StreamMemory& arguments, size_t start, size_t end,
                      void (*given)(void* context), void* context) {
  mBuffer = &buffer;
  mArguments = &arguments;
  mGiven = given;
  mContext = context;
  mSeek = buffer.Get_Seek();
  String store;
  buffer.ExchangeData(store);
  mSize = store.size();
  mEnd = end;
  // The terminator of the shorter length takes the byte at its end.
  mAtEnd = store[end];
  // With a store of 100 bytes and a record at 20 to 60, the stream sees 60 bytes and starts at 20,
  // so a read cannot run into the next message.
  TAV::SetStoredLength(store, end);
  arguments.ExchangeData(store);
  arguments.Set_Seek(static_cast<int64_t>(start));
  mOuter = gLoan;
  gLoan = this;
}

void RecordLoan::GiveBack() {
  // A null mBuffer marks a loan never made or already returned, so the destructor may call this
  // again.
  if (!mBuffer) return;
  String store;
  mArguments->ExchangeData(store);
  // The full length comes back first: only then is mEnd an ordinary position whose saved byte can
  // replace the terminator.
  TAV::SetStoredLength(store, mSize);
  store[mEnd] = mAtEnd;
  mBuffer->ExchangeData(store);
  mBuffer->Set_Seek(mSeek);
  mBuffer = nullptr;
  gLoan = mOuter;
  // Runs last, when the buffer is whole again and the outer loan is current.
  mGiven(mContext);
}

bool ArgumentsRead(Root::Stream& stream) {
  if (gLoan && gLoan->mArguments == &stream) gLoan->GiveBack();
  return ReadWhole(stream);
}

void LogNoConnection(const char* name) {
  TAV::Log(0, TAV::Level::Warning, String("No connection to send 'Func__Send_") + name + "'.");
}

}  // namespace Networking
