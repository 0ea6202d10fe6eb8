#include "plugins/networking/transfer/RFNetworkFiles.h"

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/system/SystemInfo.h"

namespace Networking {

TAV_DEFINE_MEMBERS(RFNetworkFiles, NETWORKING_RF_NETWORK_FILES_MEMBERS)

void RFNetworkFiles::Serialize(TAV::Serial* serial) {
  serial->SetThis(GetThisStrong());
  if (SerializeCustom(serial)) {
    TAV_SERIALIZE_FIELDS(NETWORKING_RF_NETWORK_FILES_MEMBERS)
  }
  Root::ResourceFormat::Serialize(serial);
}

void RFNetworkFiles::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

// A stop in the format's own design; a script (Root.Text.WriteXMLObject) or
// a stored project reaches it, so it is logged and skipped instead.
bool RFNetworkFiles::SerializeCustom(TAV::Serial* serial) {
  if (!serial->IsTextBased()) return true;
  if (Root::SystemInfo::Get_LaunchMode() != Root::Enum_SystemLaunchMode::E_Client) {
    TAV::Log(0, TAV::Level::Error, "Failed assertion: !serial->IsTextBased()");
    return false;
  }
  if (serial->IsWriting()) {
    TAV::Log(0, TAV::Level::Error, "Failed assertion: !(serial->IsTextBased() && serial->IsWriting())");
    return false;
  }
  return true;
}

}  // namespace Networking
