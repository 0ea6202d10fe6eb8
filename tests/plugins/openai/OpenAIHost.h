#pragma once
// The OpenAI plug-in registered after Root and Networking as start-up
// registers them, over the registry read from api/plugins.xml, with the API
// mirrored into a live Lua state, frames on the fake clock, and the kit's
// HTTP server standing in for the web service: the settings name its TLS
// port and its authority (copied into the data root).
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "kit/FakeFrame.h"
#include "kit/HttpServer.h"
#include "kit/PluginHost.h"
#include "kit/TestCertificates.h"
#include "model/filesystem/Filesystem.h"
#include "model/system/SystemInfo.h"
#include "model/text/Text.h"
#include "plugins/networking/connection/Connection.h"
#include "plugins/networking/registration/Registration.h"
#include "plugins/openai/Registration.h"
#include "plugins/openai/Requests.h"

namespace tavtest {

class OpenAIPlugin : public PluginHost {
 protected:
  OpenAIPlugin()
      : PluginHost("", {{"Networking", Networking::Preregister, Networking::Register},
                        {"OpenAI", OpenAI::Preregister, OpenAI::Register}}) {}
  // With the plug-ins given before these two (GUI, for the images' sizes).
  explicit OpenAIPlugin(std::vector<TAV::PluginRegistration> before) : PluginHost("", Joined(std::move(before))) {}
  static std::vector<TAV::PluginRegistration> Joined(std::vector<TAV::PluginRegistration> before) {
    before.push_back({"Networking", Networking::Preregister, Networking::Register});
    before.push_back({"OpenAI", OpenAI::Preregister, OpenAI::Register});
    return before;
  }
  void TearDown() override {
    OpenAI::g_AIKeyOpenAI.clear();
    OpenAI::g_AIUser.clear();
    Networking::Connection::Set_Connections({});
    Root::SystemInfo::s_Ticks.clear();
    PluginHost::TearDown();
  }
};

class OpenAIService : public FakeFrameOver<OpenAIPlugin> {
 protected:
  using FakeFrameOver<OpenAIPlugin>::FakeFrameOver;
  void SetUp() override {
    FakeFrameOver<OpenAIPlugin>::SetUp();
    mServer = HttpServer::Get();
    ASSERT_NE(mServer, nullptr) << HttpServer::Failure();
    const TestCertificates& certificates = TestCertificates::Get();
    ASSERT_EQ(certificates.error, "");
    // A data root of this process's own: the settings name this process's
    // server, and shards run side by side.
    Root::SystemInfo::Set_AppName("tav-openai-tests-" + std::to_string(getpid()));
    mAuthority = Root::Filesystem::Get_DataPath() + "/authority.pem";
    ASSERT_TRUE(Root::Filesystem::Func_FileWriteString(mAuthority, certificates.authority));
    Settings(true);
    Get("/recorder/clear");
  }
  void TearDown() override {
    std::filesystem::remove_all(Root::Filesystem::Get_DataPath());
    Root::SystemInfo::Set_AppName("");
    FakeFrameOver<OpenAIPlugin>::TearDown();
  }

  // The settings that point the plug-in at the kit's server; without the
  // authority it is not trusted.
  void Settings(bool trusted) {
    Root::Filesystem::Func_ConfigWriteString("Host", "127.0.0.1", "OpenAI");
    Root::Filesystem::Func_ConfigWriteInt("Port", mServer->TlsPort(), "OpenAI");
    Root::Filesystem::Func_ConfigWriteString("CertificateFile", trusted ? mAuthority : "", "OpenAI");
  }

  // Frames of 1 ms through the per-frame step until the test holds, at most
  // `rounds`, waiting at most 1 ms for bytes between them.
  bool Frames(const std::function<bool()>& done, int rounds = 5000, double seconds = 0.001) {
    if (!Root::SystemInfo::s_Ticked) StartLiveFrames();
    for (int round = 0; round < rounds; ++round) {
      if (done()) return true;
      RunFrame(seconds);
      poll(nullptr, 0, done() ? 0 : 1);
    }
    return done();
  }
  bool Ready(const TAV::StrongPtr<OpenAI::AIResult>& result) {
    return Frames([&] { return result && result->m_Ready; });
  }

  std::string Get(const std::string& path) { return mServer->Fetch(path); }
  // The recorded requests, parsed by the server.
  TAV::Array<Root::Variant> Recorded() {
    return Root::Text::Func_ReadJSONDictionary("{\"all\": " + Get("/recorder/parsed") + "}")
        .Func_Get("all")
        .Get_SafeArray();
  }

  HttpServer* mServer = nullptr;
  std::string mAuthority;
};

}  // namespace tavtest
