#include "plugins/gui/config/Config.h"

#include "base/SerialMembers.h"
#include "engine/lua/Engine.h"

namespace GUI {

// By hand: each member as a resource reference typed with its class node.
void Config::Serialize(TAV::Serial* serial) {
  serial->SetThis(GetThisStrong());
  serial->SerializeResource("StartingWindow", m_StartingWindow);
  serial->SerializeResource("GlobalStylesheet", m_GlobalStylesheet);
  Root::Config::Serialize(serial);
}

void Config::Overwrite(TAV::StrongPtr<TAV::Abstract> other) { TAV::OverwriteFrom(*this, other); }

Window::Window() : mEngine(TAV::gEngine) {}

TAV_DEFINE_OBJECT_SERIALIZE(Window, GUI_WINDOW_MEMBERS)

}  // namespace GUI
