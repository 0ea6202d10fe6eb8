#pragma once
// A small registry with a plug-in read from description text, a recording
// host that answers the generator's questions, and an output folder below a
// temporary tree (the archive lands three levels above the output).
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/API.h"
#include "engine/codegen/CodeGenerator.h"
#include "kit/LogCapture.h"
#include "kit/SmallAPI.h"

namespace tavtest {

class RecordingHost : public TAV::GeneratorHost {
 public:
  struct Question {
    TAV::GeneratorQuestion question;
    std::string text;
  };
  TAV::GeneratorAnswer Ask(TAV::GeneratorQuestion question, const String& text) override;
  void StartComparison(const String& arguments) override { mComparisons.push_back(arguments); }

  // Answers given in order before the defaults (OK, or Retry to a change).
  std::deque<TAV::GeneratorAnswer> mQueued;
  std::vector<Question> mQuestions;
  std::vector<std::string> mComparisons;
};

class Generator : public SmallAPI {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Adds the description (top element a namespace) and spawns it.
  NodePtr AddPlugin(const std::string& xml);
  // Generates the plug-in into the output folder.
  void Generate(const NodePtr& plugin, TAV::Array<String> includes = {});
  // Adds and generates a plug-in "Gen" with these members.
  void GenerateGen(const std::string& members);
  // A file's text below the output folder ("" when missing).
  std::string Read(const std::string& relative) const;
  void Write(const std::string& relative, const std::string& text) const;
  // Every file below the output folder, relative, sorted.
  std::vector<std::string> Files() const;
  // Every file below the archive, relative to the run's folder.
  std::vector<std::string> Archived() const;

  std::filesystem::path mTemp;
  std::string mOut;  // mTemp/a/b/out
  RecordingHost mHost;
};

}  // namespace tavtest
