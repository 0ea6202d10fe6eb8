#include "plugins/gui/window/Config.h"

#include "base/SerialMembers.h"

namespace GUI {

// By hand: each member as a resource reference typed with its class node.
void Config::Serialize(TAV::Serial* serial) {
  serial->SetThis(*this);
  serial->SerializeResource("StartingWindow", m_StartingWindow);
  serial->SerializeResource("GlobalStylesheet", m_GlobalStylesheet);
  Root::Config::Serialize(serial);
}

void Config::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

}  // namespace GUI
