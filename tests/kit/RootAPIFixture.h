#pragma once
// A registry read from the runtime's own Root description file, with the
// Root plug-in's type registration and registration table run on it, as
// start-up does. The process-wide project state is reset around each test.
#include <gtest/gtest.h>

#include <vector>

#include "kit/Paths.h"

#include "base/Log.h"
#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/Files.h"
#include "engine/lua/Engine.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/api/APINode.h"
#include "model/project/Plugin.h"
#include "model/project/Project.h"
#include "model/registration/RootHandles.h"
#include "model/system/SystemInfo.h"
#include "plugins/root/image/PathResource.h"
#include "plugins/root/registration/Registration.h"

namespace tavtest {

class RootAPI : public testing::Test {
 protected:
  void SetUp() override {
    Root::SystemInfo::Set_LaunchMode(Root::Enum_SystemLaunchMode::E_Client);
    Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Running);
    // The description file loads, spawns and registers without a complaint.
    LogCapture log;
    mAPI = new TAV::API();
    TAV::gAPI = mAPI;
    TAV::SerialXMLRead reader;
    reader.Parse(TAV::ReadFile(String(TAV_API_DIR) + "/Root.xml"));
    ASSERT_FALSE(reader.HasError()) << reader.GetError();
    mAPI->AddDescription(&reader);
    for (const char* file : FurtherDescriptions()) {
      TAV::SerialXMLRead further;
      further.Parse(TAV::ReadFile(String(TAV_API_DIR) + "/" + file));
      ASSERT_FALSE(further.HasError()) << file << ": " << further.GetError();
      mAPI->AddDescription(&further);
    }
    mAPI->Spawn(mAPI->GetRootNode());
    Root::Preregister();
    Root::Register();
    RegisterFurther();
    for (const Root::LogEntry& entry : log.Entries()) EXPECT_LT(entry.Level, TAV::Level::Warning) << entry.Message;
    for (const char* name : {"Root", "Game"}) {
      TAV::StrongPtr<Root::Plugin> plugin = Root::Plugin::Func__New();
      plugin->m_Name = name;
      Root::g_Plugins.push_back(plugin);
    }
  }

  void TearDown() override {
    Root::SystemInfo::s_WaitCallbacks.clear();
    Root::SystemInfo::s_Ticks.clear();
    delete TAV::gEngine;
    TAV::gEngine = nullptr;
    Root::gProject.reset();
    Root::gCurrentProject.reset();
    Root::SystemInfo::Set_AppProject(nullptr);
    Root::SystemInfo::Edit_UnresolvedResources().Func_Clear();
    Root::SystemInfo::Set_TestInstanceStartedCounter(0);
    TAV::ClearPathResources();
    Root::g_Plugins.clear();
    TAV::gAPI = nullptr;
    Root::FillHandles();
    ReleaseFurther();
    delete mAPI;
    Root::SystemInfo::Set_State(Root::Enum_SystemState::E_Editing);
  }

  // A fixture of a further plug-in: its description files (in the API
  // folder), read after Root's; its registration pair, run after Root's;
  // and the letting go of its handles once the registry is gone.
  virtual std::vector<const char*> FurtherDescriptions() const { return {}; }
  virtual void RegisterFurther() {}
  virtual void ReleaseFurther() {}

  NodePtr Node(const String& name) {
    NodePtr node = mAPI->Find(name);
    EXPECT_TRUE(node && !node->Is(Kind::E_unresolved)) << name;
    return node;
  }

  // A project whose plug-in entries name these plug-ins (a name that
  // Root.Plugins lacks gives an entry referring to nothing).
  TAV::StrongPtr<Root::Project> ProjectWithPlugins(std::initializer_list<const char*> names) {
    TAV::StrongPtr<Root::Project> project = Root::Project::Func__New();
    for (const char* name : names) {
      Root::ProjectPlugin entry;
      entry.m_Plugin = TAV::StaticCast<Root::Plugin>(Root::Plugin::Func_FindURI(name, {}, {}));
      project->m_Plugins.push_back(entry);
    }
    return project;
  }

  TAV::API* mAPI = nullptr;
};

}  // namespace tavtest
