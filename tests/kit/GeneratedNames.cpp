#include "kit/GeneratedNames.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "engine/API.h"
#include "engine/codegen/CodeGenerator.h"
#include "model/api/APINode.h"

namespace tavtest {

namespace fs = std::filesystem;

namespace {

// Every question answered OK: the output folder is new.
class AcceptingHost : public TAV::GeneratorHost {
 public:
  TAV::GeneratorAnswer Ask(TAV::GeneratorQuestion, const String&) override { return TAV::GeneratorAnswer::OK; }
  void StartComparison(const String&) override {}
};

std::string ReadText(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The lines of the body that begins with `head`, up to its closing brace at
// the start of a line.
std::vector<std::string> BodyLines(const std::string& source, const std::string& head, bool& found) {
  std::vector<std::string> lines;
  const size_t at = source.find(head);
  found = at != std::string::npos;
  if (!found) return lines;
  std::istringstream body(source.substr(at + head.size()));
  for (std::string line; std::getline(body, line) && line != "}";) lines.push_back(line);
  return lines;
}

GeneratedNames ReadNames(const std::string& source, const std::string& qualified) {
  GeneratedNames names;
  bool serialize = false, equality = false;
  static const std::regex kQuoted("\"([^\"]*)\"");
  static const std::regex kParent("IsParenting\\(\\)\\) m_(\\w+)");
  for (const std::string& line : BodyLines(source, "void " + qualified + "::Serialize(Serial* serial) {\n", serialize)) {
    std::smatch match;
    if (std::regex_search(line, match, kParent)) {
      names.stored.push_back("<parent>" + match[1].str());
    } else if (line.find("SerializeOverride(") != std::string::npos && std::regex_search(line, match, kQuoted)) {
      names.stored.push_back("_Override_" + match[1].str());
    } else if ((line.find("serial->Serialize") != std::string::npos ||
                line.find("SerializeEvent(") != std::string::npos) &&
               std::regex_search(line, match, kQuoted)) {
      names.stored.push_back(match[1].str());
    }
  }
  static const std::regex kMember("m_(_Override_)?(\\w+)");
  const std::string head = "bool " + qualified + "::operator==(const " + qualified + "& other) const {\n";
  for (const std::string& line : BodyLines(source, head, equality)) {
    std::smatch match;
    if (line.find("other.m_") != std::string::npos && std::regex_search(line, match, kMember))
      names.compared.push_back(match[1].str() + match[2].str());
  }
  names.found = serialize && equality;
  return names;
}

}  // namespace

std::vector<GeneratedNames> GenerateNames(const TAV::StrongPtr<Root::APINode>& plugin,
                                          const std::vector<std::string>& classes) {
  const fs::path out = fs::temp_directory_path() /
                       ("tavgen-names-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
  fs::remove_all(out);
  fs::create_directories(out / "a" / "b" / "out");
  AcceptingHost host;
  TAV::SetGeneratorHost(&host);
  TAV::gAPI->GenerateCode(plugin, (out / "a" / "b" / "out").string(), {});
  TAV::SetGeneratorHost(nullptr);
  std::vector<GeneratedNames> all;
  const std::string name = plugin->m_Name;
  for (const std::string& qualified : classes) {
    const std::string file = qualified.substr(qualified.rfind(':') + 1) + ".cpp.gen";
    all.push_back(ReadNames(ReadText(out / "a" / "b" / "out" / name / file), qualified));
  }
  std::error_code error;
  fs::remove_all(out, error);
  return all;
}

std::vector<std::string> NameDifferences(const std::string& what, const std::vector<std::string>& rows,
                                         const std::vector<std::string>& generated) {
  std::vector<std::string> differences;
  const size_t count = std::max(rows.size(), generated.size());
  for (size_t i = 0; i < count; ++i) {
    const std::string row = i < rows.size() ? rows[i] : "(none)";
    const std::string made = i < generated.size() ? generated[i] : "(none)";
    if (row != made) differences.push_back(what + ": at " + std::to_string(i) + " the rows have " + row +
                                           ", the generator " + made);
  }
  return differences;
}

}  // namespace tavtest
