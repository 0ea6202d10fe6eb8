#pragma once
// A small registry with the resource classes and five fake format classes
// "Game.Format0" ... "Game.Format4", whose abilities, costs and step results
// come from a table the test fills. The fakes record the steps they run and
// how often each was initialised. The process-wide resource state is reset
// around each test.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"
#include "model/log/SystemLogOptions.h"
#include "model/project/Project.h"
#include "model/resource/Instance.h"
#include "model/resource/ObjectResource.h"
#include "model/resource/Resource.h"

namespace tavtest {

constexpr int kFakeFormats = 5;

// What the fake formats can do; indices are the fakes' numbers.
struct FakeRules {
  // (from, to, import): the step from `from` into `to`, run by `to` (an
  // import) or by `from` (an export).
  std::set<std::tuple<int, int, bool>> steps;
  // (self, other) -> the priority self answers for other; 1 when not listed.
  std::map<std::pair<int, int>, int> priority;
  // (from, to) -> the result of running that step; 1 when not listed.
  std::map<std::pair<int, int>, int> results;
  // The classes that read files ("Fake N|*.fN|").
  std::set<int> readsFiles;

  // Filled by the fakes.
  std::vector<std::string> ran;  // "0>2" per step run
  std::map<int, int> initialized;
  std::map<int, int> terminated;
};
extern FakeRules gFakeRules;
extern NodePtr gFakeClasses[kFakeFormats];

// The number of the fake whose class node this is, -1 for another node.
int FakeIndex(const NodePtr& node);

template <int N> class FakeFormat : public TAV::ApiObject<FakeFormat<N>, Root::ResourceFormat> {
 public:
  int32_t Func_GetPriority(const NodePtr& other, bool) override {
    auto found = gFakeRules.priority.find({N, FakeIndex(other)});
    return found == gFakeRules.priority.end() ? 1 : found->second;
  }
  String Func_FileFilters() override { return "Fake " + std::to_string(N) + "|*.f" + std::to_string(N) + "|"; }
  bool Func_CanImport(const NodePtr& format) override {
    if (format == Root::RFFilenames::sType.lock()) return gFakeRules.readsFiles.count(N) != 0;
    return gFakeRules.steps.count({FakeIndex(format), N, true}) != 0;
  }
  bool Func_CanExport(const NodePtr& format) override {
    return gFakeRules.steps.count({N, FakeIndex(format), false}) != 0;
  }
  int Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) override {
    return Run(FakeIndex(source->GetType(false).lock()), N);
  }
  int Func_Export(TAV::StrongPtr<Root::ResourceFormat> destination) override {
    return Run(N, FakeIndex(destination->GetType(false).lock()));
  }
  void Func_Initialize() override { ++gFakeRules.initialized[N]; }
  void Func_Terminate() override { ++gFakeRules.terminated[N]; }

 private:
  static int Run(int from, int to) {
    gFakeRules.ran.push_back(std::to_string(from) + ">" + std::to_string(to));
    auto found = gFakeRules.results.find({from, to});
    return found == gFakeRules.results.end() ? 1 : found->second;
  }
};

class Formats : public SmallAPI {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The prototypes of these fakes, in this order.
  void UsePrototypes(std::initializer_list<int> fakes);
  // A new format of fake N with that status.
  static TAV::StrongPtr<Root::ResourceFormat> NewFake(
      int n, Root::Enum_ResourceFormatStatus status = Root::Enum_ResourceFormatStatus::E_Success);
  // A new resource named "res" holding new fakes with these statuses.
  static TAV::StrongPtr<Root::Resource> NewResource(
      std::initializer_list<std::pair<int, Root::Enum_ResourceFormatStatus>> formats = {});
  // The fakes' numbers of the resource's formats, in order, with "!" after
  // one that is not Success.
  static std::string FormatList(const Root::Resource& resource);

  NodePtr mFormatBase;
  NodePtr mResourceClass;
  NodePtr mObjectResourceClass;
  NodePtr mFilenamesClass;
  NodePtr mInstanceClass;
  NodePtr mProjectClass;
};

}  // namespace tavtest
