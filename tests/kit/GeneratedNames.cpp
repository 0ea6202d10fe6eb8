/*
 * Runs the code generator into a scratch folder and recovers, by matching text line by line, which
 * members the generated Serialize and operator== handle, in source order. GenerateNames drives the
 * run and passes each class's source to ReadNames, which cuts out the two function bodies and
 * takes a name from each line it recognises. The matching rests on the exact spelling of the
 * generated text, so a change in its formatting shows up as a class not found or as missing names.
 * NameDifferences compares such a list with the caller's.
 */
#include "kit/GeneratedNames.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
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

// A file that cannot be opened gives an empty string, so a class without generated source ends
// with `found` false.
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
  // Only a line that is exactly a closing brace ends the body, so the indented braces of inner
  // blocks stay in it.
  for (std::string line; std::getline(body, line) && line != "}";) lines.push_back(line);
  return lines;
}

// The cast matters because isalnum is undefined for a negative char.
bool IsWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The word (letters, digits, underscores) right after the first `prefix` in
// the line that a word follows.
bool WordAfter(const std::string& line, const std::string& prefix, std::string& word) {
  for (size_t at = line.find(prefix); at != std::string::npos; at = line.find(prefix, at + 1)) {
    const size_t begin = at + prefix.size();
    size_t end = begin;
    while (end < line.size() && IsWordCharacter(line[end])) ++end;
    if (end > begin) {
      word = line.substr(begin, end - begin);
      return true;
    }
  }
  return false;
}

// The text between the first two double quotes of the line.
bool FirstQuoted(const std::string& line, std::string& text) {
  const size_t open = line.find('"');
  if (open == std::string::npos) return false;
  const size_t close = line.find('"', open + 1);
  if (close == std::string::npos) return false;
  text = line.substr(open + 1, close - open - 1);
  return true;
}

GeneratedNames ReadNames(const std::string& source, const std::string& qualified) {
  GeneratedNames names;
  bool serialize = false, equality = false;
  for (const std::string& line : BodyLines(source, "void " + qualified + "::Serialize(Serial* serial) {\n", serialize)) {
    std::string name;
    // The order of the tests matters: a line with "serial->SerializeOverride(" would also pass the
    // last test and lose its "_Override_" there.
    if (WordAfter(line, "IsParenting()) m_", name)) {
      names.stored.push_back("<parent>" + name);
    } else if (line.find("SerializeOverride(") != std::string::npos && FirstQuoted(line, name)) {
      names.stored.push_back("_Override_" + name);
    } else if ((line.find("serial->Serialize") != std::string::npos ||
                line.find("SerializeEvent(") != std::string::npos) &&
               FirstQuoted(line, name)) {
      names.stored.push_back(name);
    }
  }
  const std::string head = "bool " + qualified + "::operator==(const " + qualified + "& other) const {\n";
  for (const std::string& line : BodyLines(source, head, equality)) {
    std::string name;
    // The member's name after its "m_", an override's with its "_Override_".
    if (line.find("other.m_") != std::string::npos && WordAfter(line, "m_", name)) names.compared.push_back(name);
  }
  // Both bodies must be present; an empty list with `found` true means a body without recognised
  // lines.
  names.found = serialize && equality;
  return names;
}

}  // namespace

std::vector<GeneratedNames> GenerateNames(const TAV::StrongPtr<Root::APINode>& plugin,
                                          const std::vector<std::string>& classes) {
  // Needs a running test, since current_test_info() is null outside one. Its name and the seed
  // form the folder's name.
  const fs::path out = fs::temp_directory_path() /
                       ("tavgen-names-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Files left by an earlier run with the same name would otherwise be read as fresh output.
  fs::remove_all(out);
  fs::create_directories(out / "a" / "b" / "out");
  AcceptingHost host;
  TAV::SetGeneratorHost(&host);
  TAV::gAPI->GenerateCode(plugin, (out / "a" / "b" / "out").string(), {});
  // The host is a local object, so the generator must not keep its address after this function
  // returns.
  TAV::SetGeneratorHost(nullptr);
  std::vector<GeneratedNames> all;
  const std::string name = plugin->m_Name;
  for (const std::string& qualified : classes) {
    // "GUI::Renderer" gives "Renderer.cpp.gen"; without a colon rfind answers npos, npos + 1 wraps
    // to 0 and the whole name is used.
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
  // Compares by position, so one missing name shifts all that follow: rows A, B, C against A, C
  // differ at 1 (B, C) and at 2 (C, "(none)").
  for (size_t i = 0; i < count; ++i) {
    const std::string row = i < rows.size() ? rows[i] : "(none)";
    const std::string made = i < generated.size() ? generated[i] : "(none)";
    if (row != made) differences.push_back(what + ": at " + std::to_string(i) + " the rows have " + row +
                                           ", the generator " + made);
  }
  return differences;
}

}  // namespace tavtest
