/*
 * Builds, for every test, a registry in which numbered fake format classes act out a table of
 * rules, and releases its nodes afterwards. SetUp empties the rules, adds the class nodes and
 * binds the C++ types under the same names. The global node array joins the two sides: a fake
 * looks up another format's node there, and the number it finds is the key into the rules. The
 * helpers make fakes by number, install them as prototypes or put them in a resource, and print a
 * resource's formats as short text.
 */
#include "FormatFixture.h"

#include <utility>

namespace tavtest {

FakeRules gFakeRules;
NodePtr gFakeClasses[kFakeFormats];

int FakeIndex(const NodePtr& node) {
  // The null test matters once TearDown has emptied the array: without it a null node would equal
  // entry 0 and count as fake 0.
  for (int i = 0; i < kFakeFormats; ++i)
    if (node && node == gFakeClasses[i]) return i;
  return -1;
}

namespace {

template <int... N> void RegisterFakes(TAV::API& api, std::integer_sequence<int, N...>) {
  (api.RegisterType<FakeFormat<N>>(("Game.Format" + std::to_string(N)).c_str()), ...);
}

template <int... N> TAV::StrongPtr<Root::ResourceFormat> MakeFake(int n, std::integer_sequence<int, N...>) {
  TAV::StrongPtr<Root::ResourceFormat> made;
  ((n == N ? void(made = FakeFormat<N>::Func__New()) : void()), ...);
  return made;
}

}  // namespace

void Formats::SetUp() {
  SmallAPI::SetUp();
  Root::ResetResourceState();
  gFakeRules = FakeRules();
  mResourceClass = Node("Root.Resource");
  mFormatBase = AddNode(mRoot, Kind::E_class, "ResourceFormat", "Root.Abstract");
  mObjectResourceClass = AddNode(mRoot, Kind::E_class, "ObjectResource", "Root.Resource");
  mFilenamesClass = AddNode(mRoot, Kind::E_class, "RFFilenames", "Root.ResourceFormat");
  mInstanceClass = AddNode(mRoot, Kind::E_class, "Instance", "Root.Abstract");
  mProjectClass = AddNode(mRoot, Kind::E_class, "Project", "Root.Abstract");
  for (int i = 0; i < kFakeFormats; ++i)
    gFakeClasses[i] = AddNode(mGame, Kind::E_class, "Format" + std::to_string(i), "Root.ResourceFormat");
  mAPI->RegisterType<Root::Resource>("Root.Resource");
  mAPI->RegisterStruct<Root::ResourceFormat>("Root.ResourceFormat");
  mAPI->RegisterType<Root::ObjectResource>("Root.ObjectResource");
  mAPI->RegisterType<Root::RFFilenames>("Root.RFFilenames");
  mAPI->RegisterType<Root::Instance>("Root.Instance");
  mAPI->RegisterType<Root::Project>("Root.Project");
  RegisterFakes(*mAPI, std::make_integer_sequence<int, kFakeFormats>());
}

void Formats::TearDown() {
  Root::gSystemLogOptions.m_LogResourceConversions = false;
  Root::SetGUIStylesheets({});
  Root::ResetResourceState();
  // The array is global and outlives the fixture, so its nodes are let go here, before the base
  // class takes its registry down.
  for (NodePtr& node : gFakeClasses) node.reset();
  mFormatBase = mResourceClass = mObjectResourceClass = mFilenamesClass = mInstanceClass = mProjectClass = nullptr;
  SmallAPI::TearDown();
}

void Formats::UsePrototypes(std::initializer_list<int> fakes) {
  Root::ResourceFormat::s_ResourceFormats.clear();
  for (int n : fakes) Root::ResourceFormat::s_ResourceFormats.push_back(NewFake(n));
}

TAV::StrongPtr<Root::ResourceFormat> Formats::NewFake(int n, Root::Enum_ResourceFormatStatus status) {
  TAV::StrongPtr<Root::ResourceFormat> format = MakeFake(n, std::make_integer_sequence<int, kFakeFormats>());
  format->m_Status = status;
  return format;
}

TAV::StrongPtr<Root::Resource> Formats::NewResource(
    std::initializer_list<std::pair<int, Root::Enum_ResourceFormatStatus>> formats) {
  TAV::StrongPtr<Root::Resource> resource = Root::Resource::Func__New();
  resource->m_Name = "res";
  for (const auto& [n, status] : formats) resource->Func__Add_Formats(NewFake(n, status));
  return resource;
}

std::string Formats::FormatList(const Root::Resource& resource) {
  std::string text;
  for (const TAV::StrongPtr<Root::ResourceFormat>& format : resource.m_Formats) {
    // Fake 0 with Success followed by fake 2 with another status gives "02!"; a format that is no
    // fake prints as -1.
    text += std::to_string(FakeIndex(format->GetType(false).lock()));
    if (format->m_Status != Root::Enum_ResourceFormatStatus::E_Success) text += "!";
  }
  return text;
}

}  // namespace tavtest
