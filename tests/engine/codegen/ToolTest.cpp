// The developer tool tavgen: its options, its answers to the generator's
// questions, the comparison program, and a run over description files.
#include <gmock/gmock.h>
#include "kit/Paths.h"
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Tool.h"
#include "engine/API.h"
#include "kit/LogCapture.h"
#include "plugins/root/filesystem/ProcessLauncher.h"

namespace tavtest {
namespace {

namespace fs = std::filesystem;
using Answer = TAV::GeneratorAnswer;
using Question = TAV::GeneratorQuestion;
using testing::ElementsAre;

// A launcher that records what it was asked to start.
tavgen::Launcher Recorder(std::vector<std::pair<String, String>>& started) {
  // The lambda holds only a reference, so the vector must outlive every host that keeps the
  // launcher, which is why the tests declare it first. It answers true as if the program had
  // started, and no process runs.
  return [&started](const String& program, const String& arguments) {
    started.emplace_back(program, arguments);
    return true;
  };
}

TEST(ToolOptions, ParsesPositionalsAndOptions) {
  // The program's name, three positionals and three options with a value each make ten entries.
  // The count passed below is written by hand and must change with this array.
  const char* argv[] = {"tavgen", "api", "Gen", "out", "--include", "Root", "--answer", "accept", "--compare", "meld"};
  tavgen::Options options;
  String error;
  ASSERT_TRUE(tavgen::ParseOptions(10, argv, options, error)) << error;
  EXPECT_EQ(options.mApiFolder, "api");
  EXPECT_EQ(options.mPlugin, "Gen");
  EXPECT_EQ(options.mOutput, "out");
  EXPECT_THAT(std::vector<String>(options.mIncludes.begin(), options.mIncludes.end()), ElementsAre("Root"));
  EXPECT_EQ(options.mPolicy, tavgen::AnswerPolicy::Accept);
  EXPECT_EQ(options.mCompareProgram, "meld");
}

TEST(ToolOptions, RefusesIncompleteOrUnknownArguments) {
  // Each row breaks one rule: no output folder, an unknown answer, an unknown option, and an
  // option whose value is absent.
  const std::vector<std::vector<const char*>> bad = {{"tavgen", "api", "Gen"},
                                                     {"tavgen", "api", "Gen", "out", "--answer", "maybe"},
                                                     {"tavgen", "api", "Gen", "out", "--force"},
                                                     {"tavgen", "api", "Gen", "out", "--include"}};
  for (const auto& argv : bad) {
    tavgen::Options options;
    String error;
    // The rows have no closing null pointer, so the parser has to stop at the count. In the last
    // row the count is 5 and --include sits at index 4, so looking for its value without a check
    // would read past the end.
    EXPECT_FALSE(tavgen::ParseOptions(static_cast<int>(argv.size()), argv.data(), options, error));
    EXPECT_FALSE(error.empty());
  }
}

TEST(ToolOptions, PolicyIsTheGivenOneElseTheTerminalElseRefuse) {
  tavgen::Options options;
  EXPECT_EQ(tavgen::ChoosePolicy(options, true), tavgen::AnswerPolicy::Terminal);
  EXPECT_EQ(tavgen::ChoosePolicy(options, false), tavgen::AnswerPolicy::Refuse);
  // This flag, not the value of mPolicy, tells that the user chose. Once it is set, the given
  // policy wins even though a terminal is there.
  options.mPolicyGiven = true;
  options.mPolicy = tavgen::AnswerPolicy::Accept;
  EXPECT_EQ(tavgen::ChoosePolicy(options, true), tavgen::AnswerPolicy::Accept);
}

TEST(ToolHost, PoliciesAnswerEveryQuestion) {
  // Both hosts get null streams and an empty launcher, so a fixed policy has to answer without
  // reading, printing or starting a program.
  tavgen::ToolHost accept(tavgen::AnswerPolicy::Accept, "", {}, nullptr, nullptr);
  tavgen::ToolHost refuse(tavgen::AnswerPolicy::Refuse, "", {}, nullptr, nullptr);
  EXPECT_EQ(accept.Ask(Question::RemovingFile, "x"), Answer::OK);
  EXPECT_EQ(accept.Ask(Question::CreatingFile, "x"), Answer::OK);
  // A modification is answered from another set than a removal or creation: accepting gives Ignore
  // instead of OK, and refusing gives Abort instead of Cancel.
  EXPECT_EQ(accept.Ask(Question::ModifyingFile, "x"), Answer::Ignore);
  EXPECT_EQ(refuse.Ask(Question::RemovingFile, "x"), Answer::Cancel);
  EXPECT_EQ(refuse.Ask(Question::CreatingFile, "x"), Answer::Cancel);
  EXPECT_EQ(refuse.Ask(Question::ModifyingFile, "x"), Answer::Abort);
}

TEST(ToolHost, TerminalAsksUntilAButtonIsNamed) {
  std::FILE* input = std::tmpfile();
  std::FILE* output = std::tmpfile();
  // The first question reads "x", which names no button, then "r" for Retry. The second passes
  // over the blank line and takes "c" for Cancel. Nothing is left for the third.
  std::fputs("x\nr\n\nc\n", input);
  // A C stream needs a repositioning between writing and reading, and without it the host would
  // begin at the end of the text.
  std::rewind(input);
  tavgen::ToolHost host(tavgen::AnswerPolicy::Terminal, "", {}, input, output);
  EXPECT_EQ(host.Ask(Question::ModifyingFile, "Modifying file: a.cpp"), Answer::Retry);
  EXPECT_EQ(host.Ask(Question::CreatingFile, "Creating new file: b.cpp"), Answer::Cancel);
  // The end of the input refuses.
  EXPECT_EQ(host.Ask(Question::RemovingFile, "Removing generated file: c.cpp"), Answer::Cancel);
  std::rewind(output);
  char shown[256] = {};
  // Only the first line is checked. fgets keeps the line's newline, so the expected text ends with
  // one.
  ASSERT_NE(std::fgets(shown, sizeof shown, output), nullptr);
  EXPECT_STREQ(shown, "[Modifying File] Modifying file: a.cpp\n");
  // The test closes the files itself while the host still exists, so the host's destructor must
  // not use them.
  std::fclose(input);
  std::fclose(output);
}

TEST(ToolHost, ComparisonStartsOnlyWithAProgram) {
  std::vector<std::pair<String, String>> started;
  tavgen::Launcher record = Recorder(started);
  tavgen::ToolHost none(tavgen::AnswerPolicy::Refuse, "", record, nullptr, nullptr);
  // A working launcher is given here, so the empty program name alone has to prevent the start.
  none.StartComparison("/readOnly \"a\" \"a.new\"");
  EXPECT_TRUE(started.empty());
  tavgen::ToolHost named(tavgen::AnswerPolicy::Refuse, "/usr/bin/meld", record, nullptr, nullptr);
  named.StartComparison("/readOnly \"a\" \"a.new\"");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].first, "/usr/bin/meld");
  EXPECT_EQ(started[0].second, "/readOnly \"a\" \"a.new\"");
}

class ToolRun : public testing::Test {
 protected:
  void SetUp() override {
    // The seed is the same for all tests of one run, so they share this folder's name. Each test
    // therefore clears it first, and two of them must not run at the same time.
    mTemp =
        fs::temp_directory_path() / ("tavgen-run-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(mTemp);
    fs::create_directories(mTemp / "api");
    fs::copy_file(fs::path(TAV_API_DIR) / "Root.xml", mTemp / "api" / "Root.xml");
    // The unnamed stream is destroyed at the end of the statement, which closes the file, so its
    // text is complete before the tool reads it.
    std::ofstream(mTemp / "api" / "plugins.xml")
        << "<Root>\n<Plugin Name=\"Root\"/>\n<Plugin Name=\"Gen\"/>\n</Root>\n";
    std::ofstream(mTemp / "api" / "Gen.xml")
        << "<namespace Name=\"Gen\">\n<class Name=\"Actor\" Type=\"Root.Abstract\">\n"
           "<function Name=\"Jump\" Type=\"bool\"/>\n</class>\n</namespace>\n";
    mOptions.mApiFolder = (mTemp / "api").string();
    mOptions.mPlugin = "Gen";
    // None of these three nested folders exists yet, so a successful run has to create the parents
    // too.
    mOptions.mOutput = (mTemp / "a" / "b" / "out").string();
    // This flag is global to the process. It is reset before and after each test so that an
    // acceptance in one test can't answer the questions of the next.
    TAV::gGeneratorAcceptAll = false;
  }
  void TearDown() override {
    TAV::gGeneratorAcceptAll = false;
    fs::remove_all(mTemp);
  }
  fs::path mTemp;
  tavgen::Options mOptions;
};

TEST_F(ToolRun, WritesThePluginAndStartsTheComparisonOnAChange) {
  std::vector<std::pair<String, String>> started;
  tavgen::Launcher record = Recorder(started);
  tavgen::ToolHost host(tavgen::AnswerPolicy::Accept, "cmp", record, nullptr, nullptr);
  EXPECT_EQ(tavgen::Run(mOptions, host), 0);
  const fs::path method = fs::path(mOptions.mOutput) / "Gen" / "Actor" / "Method_Jump.cpp";
  ASSERT_TRUE(fs::exists(method));
  EXPECT_TRUE(fs::exists(fs::path(mOptions.mOutput) / "Gen.h.gen"));
  // In the first run the files are all new, so there is nothing to compare and the launcher stays
  // unused.
  EXPECT_TRUE(started.empty());
  // Opening the stream empties the file, so its whole content now differs from what the generator
  // would write.
  std::ofstream(method) << "VOODOO edited\n";
  EXPECT_EQ(tavgen::Run(mOptions, host), 0);
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].first, "cmp");
  // The edited file comes first and the newly generated text, beside it with ".new" added, second.
  EXPECT_EQ(started[0].second, "/readOnly \"" + method.string() + "\" \"" + method.string() + ".new\"");
  EXPECT_EQ(TAV::gAPI, nullptr);
}

// The comparison program's arguments split back into the paths as they are,
// whatever they hold: a double quote once ended the quoted path early.
TEST_F(ToolRun, TheComparisonGetsPathsWithQuotesWhole) {
  std::vector<std::pair<String, String>> started;
  tavgen::ToolHost host(tavgen::AnswerPolicy::Accept, "cmp", Recorder(started), nullptr, nullptr);
  // Unescaped, the folder's name is a "q" b\" and holds a space, a quoted word and a backslash
  // directly before a quote, the hardest case for quoting and splitting.
  mOptions.mOutput = (mTemp / "a \"q\" b\\\"" / "out").string();
  ASSERT_EQ(tavgen::Run(mOptions, host), 0);
  const fs::path method = fs::path(mOptions.mOutput) / "Gen" / "Actor" / "Method_Jump.cpp";
  std::ofstream(method) << "VOODOO edited\n";
  ASSERT_EQ(tavgen::Run(mOptions, host), 0);
  ASSERT_EQ(started.size(), 1u);
  // The test splits the arguments with the launcher's own function instead of comparing the quoted
  // text, so the way of escaping may change as long as both sides agree.
  EXPECT_EQ(TAV::ProcessLauncher::SplitArguments(started[0].second),
            (TAV::StringArray{"/readOnly", method.string(), method.string() + ".new"}));
}

TEST_F(ToolRun, AMissingPluginOrFolderFails) {
  tavgen::ToolHost host(tavgen::AnswerPolicy::Refuse, "", {}, nullptr, nullptr);
  mOptions.mPlugin = "Nowhere";
  EXPECT_EQ(tavgen::Run(mOptions, host), 1);
  // The unknown plug-in's name is still set here, so the second run lacks both the folder and the
  // plug-in.
  mOptions.mApiFolder = (mTemp / "missing").string();
  EXPECT_EQ(tavgen::Run(mOptions, host), 1);
  EXPECT_FALSE(fs::exists(mOptions.mOutput));
}

}  // namespace
}  // namespace tavtest
