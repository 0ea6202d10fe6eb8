/*
 * Drives the code generator inside a test. Description text goes through the XML reader into the
 * API tree, the node it produces is spawned, and generation writes into a folder below a temporary
 * tree, which the read and list helpers then inspect. SetUp installs the recording host as the
 * global one that answers the generator's questions, and TearDown takes it away again. A plug-in
 * has to be added before it can be generated.
 */
#include "GeneratorFixture.h"

#include <fstream>
#include <sstream>

#include "base/serial/SerialXML.h"

namespace tavtest {

namespace fs = std::filesystem;

// The question is recorded before an answer is picked, so queued and default answers both leave a
// trace. With one answer queued, the first call takes it and the second gets the default.
TAV::GeneratorAnswer RecordingHost::Ask(TAV::GeneratorQuestion question, const String& text) {
  mQuestions.push_back({question, text});
  if (!mQueued.empty()) {
    TAV::GeneratorAnswer answer = mQueued.front();
    mQueued.pop_front();
    return answer;
  }
  return question == TAV::GeneratorQuestion::ModifyingFile ? TAV::GeneratorAnswer::Retry : TAV::GeneratorAnswer::OK;
}

void Generator::SetUp() {
  SmallAPI::SetUp();
  AddNode(mRoot, Kind::E_class, "Stream", "", Flag::E_struct);
  AddNode(mRoot, Kind::E_class, "StreamMemory", "Root.Stream", Flag::E_struct);
  mAPI->FindTypeNodes();
  mTemp = fs::temp_directory_path() / ("tavgen-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                       "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(mTemp);
  // Three levels up from out (b, then a, then mTemp) is mTemp itself, so the archive stays inside
  // the tree that TearDown deletes.
  mOut = (mTemp / "a" / "b" / "out").string();
  fs::create_directories(mOut);
  TAV::gGeneratorAcceptAll = false;
  TAV::SetGeneratorHost(&mHost);
}

void Generator::TearDown() {
  TAV::SetGeneratorHost(nullptr);
  TAV::gGeneratorAcceptAll = false;
  std::error_code error;
  fs::remove_all(mTemp, error);
  SmallAPI::TearDown();
}

NodePtr Generator::AddPlugin(const std::string& xml) {
  TAV::SerialXMLRead reader;
  reader.Parse(xml);
  EXPECT_FALSE(reader.HasError()) << reader.GetError();
  mAPI->AddDescription(&reader);
  // The new plug-in is taken to be the root's last child, so the text should hold a single top
  // element.
  const auto& children = mAPI->GetRootNode()->Get_Children();
  NodePtr plugin = children[children.size() - 1];
  mAPI->Spawn(plugin);
  return plugin;
}

void Generator::Generate(const NodePtr& plugin, TAV::Array<String> includes) {
  mAPI->GenerateCode(plugin, mOut, includes);
}

void Generator::GenerateGen(const std::string& members) {
  Generate(AddPlugin("<namespace Name=\"Gen\">\n" + members + "</namespace>\n"));
}

std::string Generator::Read(const std::string& relative) const {
  std::ifstream file(fs::path(mOut) / relative, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void Generator::Write(const std::string& relative, const std::string& text) const {
  fs::create_directories((fs::path(mOut) / relative).parent_path());
  std::ofstream(fs::path(mOut) / relative, std::ios::binary) << text;
}

namespace {
std::vector<std::string> ListBelow(const fs::path& folder) {
  std::vector<std::string> files;
  if (!fs::exists(folder)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(folder))
    if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
  // Directory iteration has no fixed order; sorting lets tests compare whole lists.
  std::sort(files.begin(), files.end());
  return files;
}
}  // namespace

std::vector<std::string> Generator::Files() const { return ListBelow(mOut); }

std::vector<std::string> Generator::Archived() const {
  fs::path archive = mTemp / "Archives" / "API";
  if (!fs::exists(archive)) return {};
  std::vector<std::string> files;
  for (const auto& run : fs::directory_iterator(archive))
    for (const std::string& file : ListBelow(run.path())) files.push_back(file);
  return files;
}

}  // namespace tavtest
