#pragma once
// The Networking plug-in registered after Root as start-up registers it,
// over the registry read from api/plugins.xml (Root.xml and Networking.xml),
// with the API mirrored into a live Lua state. The list of live connections
// and the tick list are emptied after each test.
#include "kit/PluginHost.h"
#include "model/system/SystemInfo.h"
#include "plugins/networking/connection/Connection.h"
#include "plugins/networking/registration/Registration.h"

namespace tavtest {

class NetworkingHost : public PluginHost {
 protected:
  NetworkingHost() : PluginHost("", {{"Networking", Networking::Preregister, Networking::Register}}) {}
  void TearDown() override {
    Networking::Connection::Set_Connections({});
    Root::SystemInfo::s_Ticks.clear();
    PluginHost::TearDown();
  }
};

}  // namespace tavtest
