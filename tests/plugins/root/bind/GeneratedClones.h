#pragma once
// The clone check of every object class that scripts clone, with the real
// description: a clone of a new object is a distinct object of its own
// class. Each class's clone instantiates its copy, so the checks are
// instantiated in two sources of their own (GeneratedClonesA.cpp,
// GeneratedClonesB.cpp) and the test calls them.
#include <string>
#include <typeinfo>

#include "model/array/RootArray.h"
#include "model/callback/Callback.h"
#include "model/image/Image.h"
#include "model/package/Package.h"
#include "model/project/Plugin.h"
#include "model/project/Project.h"
#include "model/resource/Instance.h"
#include "model/resource/ObjectResource.h"
#include "model/resource/Resource.h"
#include "model/script/Script.h"
#include "model/script/ScriptNode.h"
#include "model/stylesheet/Stylesheet.h"
#include "plugins/root/config/Config.h"
#include "plugins/root/resource/Audio.h"
#include "plugins/root/resource/CacheFiles.h"
#include "plugins/root/resource/InternalFormat.h"
#include "plugins/root/resource/Raw.h"
#include "plugins/root/resource/TemporaryFiles.h"
#include "plugins/root/script/ScriptEvaluation.h"
#include "plugins/root/selftest/TestClasses.h"
#include "plugins/root/stylesheet/StylesheetFormat.h"
#include "plugins/root/timer/Timer.h"

namespace tavtest {

#define CLONED_CLASSES_A(X) \
  X(ArrayValue) \
  X(Audio) \
  X(CCallback) \
  X(Config) \
  X(Font) \
  X(Image) \
  X(ImageList) \
  X(Instance) \
  X(Model) \
  X(Module) \
  X(ObjectResource) \
  X(Plugin) \
  X(Project) \
  X(RFCacheFiles) \
  X(RFFilenames) \
  X(RFInternal) \
  X(RFMemoryFiles) \
  X(RFNull)

#define CLONED_CLASSES_B(X) \
  X(RFPackageEntry) \
  X(RFStylesheet) \
  X(RFTemporaryFiles) \
  X(Raw) \
  X(Resource) \
  X(RootConfig) \
  X(Script) \
  X(ScriptEvaluation) \
  X(ScriptNode) \
  X(ScriptNodeProxy) \
  X(Stylesheet) \
  X(SystemThemeSet) \
  X(TestClassesChild) \
  X(TestClassesParent) \
  X(TestSerialObject) \
  X(ThemeInfo) \
  X(Timer) \
  X(UnloadedResource)

#define CLONED_CLASSES(X) CLONED_CLASSES_A(X) CLONED_CLASSES_B(X)

// What is wrong with a clone of a new object of the class; empty when nothing.
template <class K> std::string CloneProblem() {
  TAV::StrongPtr<K> source = K::Func__New();
  TAV::StrongPtr<K> clone = source->Func__Clone();
  if (!clone) return "no clone";
  if (clone.Ptr() == source.Ptr()) return "the same object";
  if (typeid(*clone) != typeid(*source)) return "another class";
  return "";
}

#define TAVTEST_EXTERN_CLONE_PROBLEM(K) extern template std::string CloneProblem<Root::K>();
CLONED_CLASSES(TAVTEST_EXTERN_CLONE_PROBLEM)
#undef TAVTEST_EXTERN_CLONE_PROBLEM

}  // namespace tavtest
