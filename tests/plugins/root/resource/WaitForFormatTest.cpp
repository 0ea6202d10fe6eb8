// Work waiting for a resource format, in its converting and its waiting form.
#include <gtest/gtest.h>

#include "FormatFixture.h"
#include "kit/FakeFrame.h"
#include "plugins/root/resource/WaitForFormat.h"

namespace {

using Root::Resource;
using Status = Root::Enum_ResourceFormatStatus;
using TAV::StrongPtr;
using tavtest::FakeFormat;
using tavtest::gFakeRules;

class WaitForFormat : public tavtest::FakeFrameOver<tavtest::Formats> {
 protected:
  void SetUp() override {
    FakeFrameOver::SetUp();
    gFakeRules.steps = {{0, 1, true}};
    UsePrototypes({0, 1});
    StartFrames();
  }
  // Both forms for fake format 1, counting the runs.
  bool Converting(const StrongPtr<Resource>& resource) {
    return TAV::WaitForResourceFormat<FakeFormat<1>>("WaitForFormatTest.cpp", 1, resource, true, [this] { ++mRuns; });
  }
  void Waiting(const StrongPtr<Resource>& resource) {
    TAV::WaitForResourceFormat<FakeFormat<1>>("WaitForFormatTest.cpp", 2, TAV::WeakPtr<Resource>(resource),
                                              [this] { ++mRuns; });
  }
  int mRuns = 0;
};

TEST_F(WaitForFormat, RunsAtOnceForALoadedResourceWithTheFormat) {
  StrongPtr<Resource> resource = NewResource({{1, Status::E_Success}});
  EXPECT_TRUE(Converting(resource));
  Waiting(resource);
  EXPECT_EQ(mRuns, 2);
  EXPECT_EQ(Root::SystemInfo::s_WaitCallbacks.size(), 0);
}

TEST_F(WaitForFormat, NeverRunsWithoutResourceOrFormats) {
  StrongPtr<Resource> none;
  StrongPtr<Resource> empty = NewResource();
  StrongPtr<Resource> other = NewResource({{2, Status::E_Success}});  // finished, no route to fake 1
  EXPECT_FALSE(Converting(none));
  EXPECT_FALSE(Converting(empty));
  EXPECT_FALSE(Converting(other));
  Waiting(none);
  Waiting(empty);
  Waiting(other);
  RunFrame(0.1);
  EXPECT_EQ(mRuns, 0);
  EXPECT_EQ(Root::SystemInfo::s_WaitCallbacks.size(), 0);
}

// Both forms ask for the format as its getter does, so a format the
// resource lacks is converted into (the waiting form once loading has
// finished) and the work runs.
TEST_F(WaitForFormat, BothFormsConvertIntoAMissingFormat) {
  for (bool converting : {false, true}) {
    mRuns = 0;
    gFakeRules.ran.clear();
    StrongPtr<Resource> resource = NewResource({{0, Status::E_Success}});
    if (converting)
      EXPECT_TRUE(Converting(resource));
    else
      Waiting(resource);
    EXPECT_EQ(gFakeRules.ran, std::vector<std::string>{"0>1"}) << converting;
    EXPECT_EQ(mRuns, 1) << converting;
  }
}

TEST_F(WaitForFormat, RunsInTheFrameAfterLoadingFinishes) {
  for (bool converting : {true, false}) {
    mRuns = 0;
    StrongPtr<Resource> resource = NewResource({{1, Status::E_Pending}});
    if (converting)
      EXPECT_TRUE(Converting(resource));
    else
      Waiting(resource);
    RunFrame(0.1);
    EXPECT_EQ(mRuns, 0) << converting;
    resource->m_Formats[0]->m_Status = Status::E_Success;
    RunFrame(0.1);
    RunFrame(0.1);
    EXPECT_EQ(mRuns, 1) << converting;
    EXPECT_EQ(Root::SystemInfo::s_WaitCallbacks.size(), 0);
  }
}

// The converting form keeps its resource until it has finished; the waiting
// form holds it weakly and drops the work when it is gone.
TEST_F(WaitForFormat, AGoneResourceDropsTheWaitingWork) {
  StrongPtr<Resource> resource = NewResource({{1, Status::E_Pending}});
  Waiting(resource);
  resource = nullptr;
  RunFrame(0.1);
  EXPECT_EQ(mRuns, 0);
  EXPECT_EQ(Root::SystemInfo::s_WaitCallbacks.size(), 0);

  resource = NewResource({{1, Status::E_Pending}});
  Resource* kept = resource.Ptr();
  EXPECT_TRUE(Converting(resource));
  resource = nullptr;
  RunFrame(0.1);
  kept->m_Formats[0]->m_Status = Status::E_Success;
  RunFrame(0.1);
  EXPECT_EQ(mRuns, 1);
  EXPECT_EQ(Root::SystemInfo::s_WaitCallbacks.size(), 0);
}

TEST_F(WaitForFormat, FinishingWithoutTheFormatNeverRuns) {
  StrongPtr<Resource> resource = NewResource({{1, Status::E_Pending}});
  EXPECT_TRUE(Converting(resource));
  Waiting(resource);
  resource->Func_RemoveFormat(tavtest::gFakeClasses[1]);
  resource->Func__Add_Formats(NewFake(2, Status::E_Success));
  RunFrame(0.1);
  RunFrame(0.1);
  EXPECT_EQ(mRuns, 0);
  EXPECT_EQ(Root::SystemInfo::s_WaitCallbacks.size(), 0);
}

}  // namespace
