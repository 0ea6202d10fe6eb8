// The generated clones of the Root classes with the real description: every
// object class that scripts clone gives a distinct object of its own class.
// (The other generated members are in GeneratedMembersTest.cpp; each class's
// clone instantiates its copy, so the clones build in a source of their own.)
#include <gtest/gtest.h>

#include <typeinfo>

#include "kit/LogCapture.h"
#include "model/array/RootArray.h"
#include "model/callback/Callback.h"
#include "plugins/root/config/Config.h"
#include "model/image/Image.h"
#include "model/package/Package.h"
#include "model/project/Plugin.h"
#include "model/project/Project.h"
#include "plugins/root/resource/Audio.h"
#include "plugins/root/resource/CacheFiles.h"
#include "model/resource/Instance.h"
#include "plugins/root/resource/InternalFormat.h"
#include "model/resource/ObjectResource.h"
#include "plugins/root/resource/Raw.h"
#include "model/resource/Resource.h"
#include "plugins/root/resource/TemporaryFiles.h"
#include "model/script/Script.h"
#include "plugins/root/script/ScriptEvaluation.h"
#include "model/script/ScriptNode.h"
#include "plugins/root/selftest/TestClasses.h"
#include "model/stylesheet/Stylesheet.h"
#include "plugins/root/stylesheet/StylesheetFormat.h"
#include "plugins/root/timer/Timer.h"
#include "kit/RootAPIFixture.h"

namespace tavtest {
namespace {

using TAV::StrongPtr;

using Generated = RootAPI;

// The object classes whose clone scripts reach.
#define CLONED_CLASSES(X)                                                                                            \
  X(ArrayValue)                                                                                                      \
  X(Audio) X(CCallback) X(Config) X(Font) X(Image) X(ImageList) X(Instance) X(Model) X(Module) X(ObjectResource)     \
      X(Plugin) X(Project) X(RFCacheFiles) X(RFFilenames) X(RFInternal) X(RFMemoryFiles) X(RFNull) X(RFPackageEntry) \
          X(RFStylesheet) X(RFTemporaryFiles) X(Raw) X(Resource) X(RootConfig) X(Script) X(ScriptEvaluation)         \
              X(ScriptNode) X(ScriptNodeProxy) X(Stylesheet) X(SystemThemeSet) X(TestClassesChild)                   \
                  X(TestClassesParent) X(TestSerialObject) X(ThemeInfo) X(Timer) X(UnloadedResource)

// What is wrong with a clone of a new object of the class; empty when nothing.
template <class K> String CloneProblem() {
  StrongPtr<K> source = K::Func__New();
  StrongPtr<K> clone = source->Func__Clone();
  if (!clone) return "no clone";
  if (clone.Ptr() == source.Ptr()) return "the same object";
  if (typeid(*clone) != typeid(*source)) return "another class";
  return "";
}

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
