// The transcription context: the first error of a compilation is logged and
// every error marks it failed; child contexts share the top context's
// counter and failure; separators, labels and escaped identifiers.
#include <gtest/gtest.h>

#include "CompilerAPI.h"
#include "base/Log.h"
#include "engine/lua/Engine.h"
#include "engine/lua/ScriptContext.h"
#include "kit/LogCapture.h"

namespace tavtest {
namespace {

using TAV::ReportTranscriptionError;
using TAV::TranscriptionContext;

TEST(TranscriptionContext, OnlyTheFirstErrorOfACompilationIsLogged) {
  LogCapture log;
  TranscriptionContext top(3, nullptr);
  top.mExpression = "a + b";
  // The inner parentheses are needed because the preprocessor would otherwise take the comma
  // within the braces as one between the macro's arguments.
  for (const char* message : {"first", "second", "third"}) ReportTranscriptionError(top, message);
  // The first report sets the failure mark, and the two later ones find it set and stay silent.
  ASSERT_EQ(log.Count(), 1u);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Transcription Error: first\n\nExpression: a + b"));
  EXPECT_TRUE(top.mCompileFailed);
}

TEST(TranscriptionContext, AChildsErrorFailsTheTopAndQuotesTheChildsExpression) {
  LogCapture log;
  TranscriptionContext top(3, nullptr);
  top.mExpression = "outer";
  TranscriptionContext child(&top);
  TranscriptionContext grandchild(&child);
  grandchild.mExpression = "inner";
  ReportTranscriptionError(grandchild, "bad");
  // The message quotes the expression of the context that reported, two levels below the top, and
  // not "outer".
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Transcription Error: bad\n\nExpression: inner"));
  EXPECT_TRUE(top.mCompileFailed);
  // The failure is kept in the top context alone, so code that wants to know whether a compilation
  // failed must ask the top and not a child.
  EXPECT_FALSE(child.mCompileFailed);
  // This report comes from another context, yet it isn't logged, because the mark it meets is the
  // shared one.
  ReportTranscriptionError(child, "later");
  EXPECT_EQ(log.Count(), 1u);
}

struct ReportCase {
  bool asError;
  bool report;
  int level;  // -1: nothing logged
};

// GoogleTest finds this function by the parameter's type and uses it to show a case in its output,
// for example as "AsErrorSilent".
void PrintTo(const ReportCase& c, std::ostream* out) {
  *out << (c.asError ? "AsError" : "AsWarning") << (c.report ? "" : "Silent");
}

class ReportLevel : public testing::TestWithParam<ReportCase> {};

TEST_P(ReportLevel, FollowsTheTopContextsFlags) {
  LogCapture log;
  TranscriptionContext top(3, nullptr);
  top.mReportAsError = GetParam().asError;
  top.mReportErrors = GetParam().report;
  TranscriptionContext child(&top);
  // The child gets the opposite value, so reading the wrong context's flag would log at the wrong
  // level and fail the test.
  child.mReportAsError = !GetParam().asError;  // a child's own flags are not read
  ReportTranscriptionError(child, "x");
  // Turning reports off silences the log only. The compilation still counts as failed.
  EXPECT_TRUE(top.mCompileFailed);
  if (GetParam().level < 0) {
    EXPECT_EQ(log.Count(), 0u);
  } else {
    // This has to stop the test when nothing was logged, since the next line reads the first
    // entry.
    ASSERT_EQ(log.Count(), 1u);
    EXPECT_EQ(log.Entries()[0].Level, GetParam().level);
  }
}

INSTANTIATE_TEST_SUITE_P(TranscriptionContext, ReportLevel,
                         testing::Values(ReportCase{true, true, TAV::Level::Error},
                                         ReportCase{false, true, TAV::Level::Warning}, ReportCase{true, false, -1}));

TEST(TranscriptionContext, AChildTakesItsParentsSettingsAndStartsEmpty) {
  TAV::ScriptContext script(nullptr);
  TAV::ScriptContext* running = &script;
  TranscriptionContext top(3, running);
  // The values set on the top differ from those of a new context, so the checks below can tell
  // what a child takes over from what starts afresh.
  top.mReportErrors = false;
  top.mCounter = 4;
  top.mCompileFailed = true;
  top.mExpression = "x";
  top.mOperands.push_back({"x"});
  TranscriptionContext child(&top);
  EXPECT_EQ(child.mLanguage, 3);
  EXPECT_EQ(child.mScriptContext, running);
  EXPECT_FALSE(child.mReportErrors);
  EXPECT_EQ(child.mParent, &top);
  EXPECT_FALSE(child.mCompileFailed);
  EXPECT_EQ(child.mCounter, 0);
  EXPECT_TRUE(child.mExpression.empty());
  EXPECT_TRUE(child.mOperands.empty());
  EXPECT_EQ(&child.Top(), &top);
}

TEST(TranscriptionContext, LabelsAndQuickLocalsShareTheTopCounter) {
  TranscriptionContext top(3, nullptr);
  TranscriptionContext child(&top);
  TranscriptionContext grandchild(&child);
  // Numbers start at 1 and rise across all levels, so two labels made in different children of one
  // compilation can't get the same number.
  EXPECT_EQ(top.TakeNumber(), 1);
  EXPECT_EQ(grandchild.TakeNumber(), 2);
  EXPECT_EQ(child.TakeNumber(), 3);
  EXPECT_EQ(top.mCounter, 3);
  EXPECT_EQ(child.mCounter, 0);
}

TEST(TranscriptionContext, SeparatorsLabelsAndJumps) {
  // The expected texts follow Lua's syntax: a colon calls a method, a dot reaches a member, and
  // double colons enclose a label. Labels and jumps end with a newline, as each is a whole
  // statement.
  TranscriptionContext context(3, nullptr);
  EXPECT_EQ(TAV::CallSeparator(context), ":");
  EXPECT_EQ(TAV::MemberSeparator(context), ".");
  EXPECT_EQ(TAV::ScopeSeparator(context), ".");
  EXPECT_EQ(TAV::TranscribeLabel(context, "g1"), "::g1::\n");
  EXPECT_EQ(TAV::TranscribeGoto(context, "g1"), "goto g1\n");
}

TEST(TranscriptionKey, TheModeIsPartOfTheKey) {
  TranscriptionContext context(3, nullptr);
  // In one mode "a = b" is a comparison and in the other an assignment. With the text alone as the
  // key, the second result would replace the first.
  context.mResults[{"a = b", true}] = {"compared"};
  context.mResults[{"a = b", false}] = {"assigned"};
  EXPECT_EQ(context.mResults.size(), 2u);
  EXPECT_EQ((context.mResults[{"a = b", true}].text), "compared");
}

using EscapeTest = CompilerAPI;

TEST_F(EscapeTest, KeywordsAreEscapedOnlyWithAScripter) {
  TranscriptionContext context(3, nullptr);
  // Without a scripter there is no list of keywords to ask, so even a reserved word comes back
  // unchanged.
  EXPECT_EQ(TAV::EscapeIdentifier(context, "end"), "end");
  TAV::gEngine = new TAV::Engine();
  context.mScripter = TAV::gEngine->GetScripter(3);
  EXPECT_EQ(TAV::EscapeIdentifier(context, "end"), "___end");
  EXPECT_EQ(TAV::EscapeIdentifier(context, "Speed"), "Speed");
  // No scripter is set on the child itself, so it has to get the one of its parent.
  TranscriptionContext child(&context);
  EXPECT_EQ(TAV::EscapeIdentifier(child, "while"), "___while");
}

}  // namespace
}  // namespace tavtest
