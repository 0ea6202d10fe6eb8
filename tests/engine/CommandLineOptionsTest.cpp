/*
 * Exercises the option parser from registration to lookup: a test adds the options it knows, hands
 * over an argument vector or resource text, runs the processing call, then queries values, flags
 * and leftover plain arguments. Verbose output goes to a temporary file, so its wording can be
 * compared exactly. The argument and report holders are declared before the parser and therefore
 * outlive it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/CommandLineOptions.h"

namespace {

using TAV::CommandLineOptions;

// Owns an argument vector for the parser.
struct Args {
  // The pointers refer into the strings of this object, so they are taken only after the vector
  // has been moved into place. Changing or copying the texts afterwards would leave them referring
  // to the wrong storage. No null pointer ends the list, unlike the argv of main, so argc is the
  // only bound.
  explicit Args(std::vector<std::string> values) : texts(std::move(values)) {
    for (std::string& t : texts) pointers.push_back(t.data());
  }
  int argc() { return static_cast<int>(pointers.size()); }
  char** argv() { return pointers.data(); }
  std::vector<std::string> texts;
  std::vector<char*> pointers;
};

// Captures the verbose reports.
struct Reports {
  Reports() : file(std::tmpfile()) {}
  ~Reports() { std::fclose(file); }
  // Flushing and rewinding are required between writing and reading on the same stream. Reading
  // starts from the beginning, so the result holds everything reported so far.
  std::string Text() {
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[256];
    while (size_t n = std::fread(buffer, 1, sizeof(buffer), file)) text.append(buffer, n);
    return text;
  }
  std::FILE* file;
};

TEST(CommandLineOptions, WithoutOptionsNothingHappens) {
  Args args({"tav", "--crash", "2024-06-02.19-10-44", "-x", "plain"});
  Reports reports;
  CommandLineOptions options;
  options.SetVerbose(true);
  options.SetOutput(reports.file);
  options.SetCommandLine(args.argc(), args.argv());
  options.ProcessCommandArgs();
  // GetArgc counts the plain arguments kept by the parser, not the five passed in. With no option
  // registered even "plain" is not kept, and nothing is reported despite verbose mode.
  EXPECT_EQ(options.GetArgc(), 0);
  EXPECT_EQ(options.GetValue("crash"), nullptr);
  EXPECT_EQ(reports.Text(), "");
}

TEST(CommandLineOptions, CommandLineCases) {
  struct Case {
    std::vector<std::string> args;
    std::string size, output;
    bool verbose;
    int plain;
  };
  // In "-vo out" the flag v takes nothing and o takes the next argument. A flag never consumes its
  // follower, so "--verbose a b" leaves two plain arguments; the program name is not counted.
  const Case cases[] = {
      {{"p", "--size=10"}, "10", "", false, 0},
      {{"p", "--size", "10"}, "10", "", false, 0},
      {{"p", "-vo", "out"}, "", "out", true, 0},
      {{"p", "-vo=out"}, "", "out", true, 0},
      {{"p", "--verbose", "a", "b"}, "", "", true, 2},
      {{"p", "--size"}, "", "", false, 0},  // a value option in last place gets no value
  };
  for (const Case& c : cases) {
    Args args(c.args);
    CommandLineOptions options;
    options.Add("size", CommandLineOptions::Option);
    options.Add("verbose", 'v', CommandLineOptions::Flag);
    options.Add("output", 'o', CommandLineOptions::Option);
    options.SetCommandLine(args.argc(), args.argv());
    options.ProcessCommandArgs();
    // A null result means no value was given; it is mapped to "" to fit the table.
    const std::string* size = options.GetValue("size");
    EXPECT_EQ(size ? *size : "", c.size) << c.args[1];
    const std::string* output = options.GetValue('o');
    EXPECT_EQ(output ? *output : "", c.output) << c.args[1];
    EXPECT_EQ(options.GetFlag('v'), c.verbose) << c.args[1];
    EXPECT_EQ(options.GetFlag("verbose"), c.verbose) << c.args[1];
    EXPECT_EQ(options.GetArgc(), c.plain) << c.args[1];
  }
}

TEST(CommandLineOptions, ReportsUnknownOptionsAndExtraArguments) {
  Args args({"p", "--nope=1", "--flag=x", "extra1", "extra2"});
  Reports reports;
  CommandLineOptions options;
  options.Add("flag", CommandLineOptions::Flag);
  options.SetVerbose(true);
  options.SetOutput(reports.file);
  // The last argument limits the plain arguments kept: "extra1" stays and "extra2" is dropped.
  options.SetCommandLine(args.argc(), args.argv(), 1);
  options.ProcessCommandArgs();
  EXPECT_TRUE(options.GetFlag("flag"));
  EXPECT_EQ(options.GetArgc(), 1);
  EXPECT_STREQ(options.GetArgv(0), "extra1");
  EXPECT_EQ(options.GetArgv(1), nullptr);
  // The whole text is compared, so order matters: "--nope=1" yields the bare name first, then the
  // full text.
  EXPECT_EQ(reports.Text(),
            "Unknown command argument option : nope\n"
            "Unknown command argument option : nope=1\n"
            "Unknown command argument option : flag=x\n"
            "Unknown command argument option : extra1\n"
            "Ignoring extra argument: extra2\n"
            "Unknown command argument option : extra2\n");
}

TEST(CommandLineOptions, ResourceFile) {
  Reports reports;
  CommandLineOptions options;
  options.Add("size", CommandLineOptions::FileOption);
  options.Add("cmd", CommandLineOptions::CommandOption);
  options.Add("quiet", CommandLineOptions::FileFlag);
  options.Add('q', CommandLineOptions::FileFlag);
  options.SetVerbose(true);
  options.SetOutput(reports.file);
  // Covers a skipped comment line, blanks around a name, and flags set with or without a colon.
  options.ProcessFileText("# size : 99\nsize : 10\n  quiet:  \ncmd : 5\nq\n");
  EXPECT_EQ(*options.GetValue("size"), "10");
  EXPECT_TRUE(options.GetFlag("quiet"));
  EXPECT_TRUE(options.GetFlag('q'));
  EXPECT_EQ(options.GetValue("cmd"), nullptr);  // command-line only
  EXPECT_EQ(reports.Text(), "Unknown option in resourcefile : cmd\n");
}

TEST(CommandLineOptions, LongPrefixKeepsTwoCharacters) {
  CommandLineOptions options;
  options.SetLongPrefix("+++");
  EXPECT_EQ(options.GetLongPrefix(), "++");
}

}  // namespace

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

TEST(CommandLineOptionsDeathTest, FailedAllocationEndsWithAFailureCode) {
  if (kSanitized) GTEST_SKIP() << "the address sanitizer stops huge allocations itself";
  // The constructor runs in a child process, which must exit with code 1 rather than die from an
  // uncaught exception or signal.
  EXPECT_EXIT(TAV::CommandLineOptions options(0x7fffffff), testing::ExitedWithCode(1), "");
}

}  // namespace
