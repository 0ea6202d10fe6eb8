#pragma once
// Networking.RFNetworkFiles: the form of a resource whose files come over a
// remote-call connection (Connection), under the number the sending side
// manages it by (ManagedID) or the number this side gave it (LocalID). It
// lists the files of memory or temporary files (Import) and fills memory or
// temporary files from the cache or over its link (Export, rpc/Transfer.cpp).
#include <cstdint>

#include "base/Array.h"
#include "base/Pointers.h"
#include "model/MemberTable.h"
#include "model/resource/Resource.h"
#include "plugins/networking/transfer/ResourceNetworkFile.h"

namespace Networking {

class ConnectionRPC;

// Files, ManagedID and Managed are stored, then the custom step, then the
// format base's part; the connection, LocalID and Creator are compared only.
#define NETWORKING_RF_NETWORK_FILES_MEMBERS(X, C)                              \
  X(C, BIND, _New, TAV::Constructor<&RFNetworkFiles::Func__New>)               \
  X(C, BIND, _Clone, TAV::Clone<RFNetworkFiles>)                               \
  X(C, FIELD, Files, TAV::Array<ResourceNetworkFile>, , kept, field)           \
  X(C, ARRAY, Files, ResourceNetworkFile, member, TAV::kUnlinked)              \
  X(C, FIELD, Connection, TAV::StrongPtr<ConnectionRPC>, , state, field)       \
  X(C, FIELD, ManagedID, int32_t, -1, kept, field)                             \
  X(C, FIELD, Managed, bool, false, kept, field)                               \
  X(C, FIELD, LocalID, int32_t, -1, state, field)                              \
  X(C, FIELD, Creator, bool, false, state, field)

class RFNetworkFiles : public TAV::ApiObject<RFNetworkFiles, Root::ResourceFormat> {
 public:
  TAV_DECLARE_MEMBERS(NETWORKING_RF_NETWORK_FILES_MEMBERS)
  // The stored members (when the custom step lets them be), then the
  // format base's part.
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  TAV_DERIVED_EQUALITY(RFNetworkFiles, Root::ResourceFormat, NETWORKING_RF_NETWORK_FILES_MEMBERS)

  // The format's files travel only in binary: a text serialiser writing it
  // (or, outside the Client launch mode, reading it) is refused with its
  // failed test logged at Error; false then, and the format's own members
  // are skipped while the serialiser goes on. Reading text in the Client
  // launch mode is allowed.
  bool SerializeCustom(TAV::Serial* serial);

  // The base's cost, + 1000 against memory files.
  int32_t Func_GetPriority(const TAV::StrongPtr<Root::APINode>& other, bool otherRuns) override;
  // Memory files and temporary files (and formats derived from them), both ways.
  bool Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) override;
  bool Func_CanExport(const TAV::StrongPtr<Root::APINode>& format) override;
  // Lists the files of memory files (path without folders, content type,
  // MD5 of the bytes, size) or of temporary files (their own hash, the size
  // on disk); 0 for any other source, Files unchanged.
  int Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) override;

  // rpc/Transfer.cpp: they need the link's class.
  // Fills memory or temporary files from the cache (launch mode Client) or
  // requests them from the creator: Success, Pending or Failed.
  int Func_Export(TAV::StrongPtr<Root::ResourceFormat> destination) override;
  // Binds the format to the link being dispatched (or the one of the object
  // resource being primed) and registers its resource there once.
  void Func_Initialize() override;
  // Cancels the format's receiving and sending entries on its link.
  void Func_Terminate() override;
};

}  // namespace Networking
