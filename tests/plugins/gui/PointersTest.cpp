// Strong and weak pointers over the GUI classes: the checked dereference
// names the class once it is registered, and assignments keep the counts.
#include <gtest/gtest.h>

#include <utility>

#include "GUIAPIFixture.h"

namespace tavtest {
namespace {

using TAV::StrongPtr;
using TAV::WeakPtr;

using GUIPointers = GUIAPI;
using GUIPointersDeathTest = GUIAPI;

TEST_F(GUIPointersDeathTest, AnEmptyPointerNamesItsRegisteredClassOrNone) {
  const StrongPtr<GUI::Config> empty;
  EXPECT_DEATH(empty->m_StartingWindow.reset(), "\\[Fatal\\] Unexpected null pointer of type: GUI\\.Config");
  // An expired weak pointer stops as an empty one does.
  WeakPtr<GUI::Window> expired = GUI::Window::Func__New();
  ASSERT_TRUE(expired.expired());
  EXPECT_DEATH(expired->Set_Visible(true), "\\[Fatal\\] Unexpected null pointer of type: GUI\\.Window");
  // Before the type registration the class has no name.
  GUI::Config::sType.reset();
  EXPECT_DEATH(empty->m_StartingWindow.reset(), "\\[Fatal\\] Unexpected null pointer of unknown type\\.");
  GUI::Preregister();
}

TEST_F(GUIPointers, AssigningAPointerToItselfKeepsTheCounts) {
  StrongPtr<GUI::Config> config = GUI::Config::Func__New();
  StrongPtr<GUI::Config>& same = config;
  ASSERT_EQ(config.use_count(), 1);
  config = same;
  EXPECT_EQ(config.use_count(), 1);
  config = std::move(same);
  EXPECT_EQ(config.use_count(), 1);
  ASSERT_TRUE(config);
  WeakPtr<GUI::Config> weak = config;
  WeakPtr<GUI::Config>& weakSame = weak;
  weak = weakSame;
  weak = std::move(weakSame);
  EXPECT_EQ(weak.lock(), config);
  EXPECT_EQ(config.use_count(), 1);
}

}  // namespace
}  // namespace tavtest
