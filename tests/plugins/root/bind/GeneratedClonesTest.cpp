// The generated clones of the Root classes with the real description: every
// object class that scripts clone gives a distinct object of its own class.
// (The other generated members are in GeneratedMembersTest.cpp; each class's
// clone instantiates its copy, so the checks are instantiated in
// GeneratedClonesA.cpp and GeneratedClonesB.cpp.)
#include <gtest/gtest.h>

#include "GeneratedClones.h"
#include "kit/LogCapture.h"
#include "kit/RootAPIFixture.h"

namespace tavtest {
namespace {

using TAV::StrongPtr;

using Generated = RootAPI;

TEST_F(Generated, EveryClonedClassGivesADistinctObjectOfItsClass) {
  LogCapture log;
#define CHECK_CLONE(K) EXPECT_EQ(CloneProblem<Root::K>(), "") << #K;
  CLONED_CLASSES(CHECK_CLONE)
#undef CHECK_CLONE
}

TEST_F(Generated, AFontCloneIsAnotherFontThatOwnsCopies) {
  StrongPtr<Root::Font> font = Root::Font::Func__New();
  font->m_Characters = "abc";
  font->Func__Add_Formats(Root::RFInternal::Func__New());
  StrongPtr<Root::Font> clone = font->Func__Clone();
  ASSERT_TRUE(clone);
  EXPECT_NE(clone.Ptr(), font.Ptr());
  EXPECT_EQ(clone->GetType().lock(), Node("Root.Font"));
  EXPECT_EQ(clone->m_Characters, "abc");
  ASSERT_EQ(clone->m_Formats.size(), 1);
  EXPECT_NE(clone->m_Formats[0].Ptr(), font->m_Formats[0].Ptr());
  EXPECT_EQ(clone->m_Formats[0]->GetType().lock(), Node("Root.RFInternal"));
  // Through the base class, the copy keeps the object's own class.
  StrongPtr<Root::Resource> asResource = font;
  EXPECT_TRUE(dynamic_cast<Root::Font*>(asResource->Func__Clone().Ptr()));
}

}  // namespace
}  // namespace tavtest
