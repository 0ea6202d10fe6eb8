#pragma once
// The Game registry on the fake clock and frame pump, with a script engine
// and an application project that lists the Game plug-in (its default
// configuration in mProject), as a running application has them.
#include "GameAPIFixture.h"
#include "engine/lua/Engine.h"
#include "kit/FakeFrame.h"
#include "model/project/Project.h"
#include "model/system/SystemInfo.h"

namespace tavtest {

class RunningGame : public FakeFrameOver<GameAPI> {
 protected:
  void SetUp() override {
    FakeFrameOver<GameAPI>::SetUp();
    TAV::gEngine = new TAV::Engine();
    mProject = ProjectWithPlugins({"Game"});
    Root::SystemInfo::Set_AppProject(mProject);
  }
  void TearDown() override {
    mProject = {};
    FakeFrameOver<GameAPI>::TearDown();
  }

  TAV::StrongPtr<Root::Project> mProject;
};

}  // namespace tavtest
