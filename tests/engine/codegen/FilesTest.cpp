// The generator's walk over a fixture plug-in: its file tree, the questions
// it asks, the VOODOO merge of hand-written files, the archive of stale
// files, and the nodes it leaves out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "GeneratorFixture.h"
#include "base/Log.h"
#include "model/api/APINode.h"

namespace tavtest {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using Answer = TAV::GeneratorAnswer;
using Question = TAV::GeneratorQuestion;

// The node tree for the tests below. A function with an empty name is a constructor: Actor's takes
// an argument and gets Constructor_0.cpp, while Point's takes none and gets Constructor.cpp. Label
// is readonly, so its getter gets a hand-written file; Health is a plain property and gets none.
const char* const kPlugin = R"(<namespace Name="Gen">
    <class Name="Actor" Type="Root.Abstract">
        <function Name="">
            <arg Name="Start" Type="int"/>
        </function>
        <property Name="Health" Type="int"/>
        <property Name="Label" Type="String" Flags="readonly"/>
        <function Name="Jump" Type="bool">
            <arg Name="Height" Type="float"/>
        </function>
    </class>
    <class Name="Point" Flags="struct">
        <function Name=""/>
    </class>
    <enum Name="Mood">
        <const Name="Calm"/>
        <const Name="Angry"/>
    </enum>
</namespace>)";

// The plug-in is added once for a test, so a test can run the generator, change nodes or files,
// and run it again over the same output folder.
class GeneratedFiles : public Generator {
 protected:
  void SetUp() override {
    // The base goes first, because AddPlugin works on what the base class has set up.
    Generator::SetUp();
    mPlugin = AddPlugin(kPlugin);
  }
  void Run() { Generate(mPlugin); }
  // Filters the host's recorded questions by kind and keeps the order in which they were asked, so
  // ElementsAre can also check that order.
  std::vector<std::string> Asked(Question question) const {
    std::vector<std::string> texts;
    for (const auto& asked : mHost.mQuestions)
      if (asked.question == question) texts.push_back(asked.text);
    return texts;
  }
  NodePtr mPlugin;
};

TEST_F(GeneratedFiles, TreeOfAPlugin) {
  Run();
  // ElementsAre wants the complete sorted list, so one extra or lacking file fails the test. The
  // names ending in .gen are wholly generated; the plain .cpp files are the hand-written ones,
  // which start with a VOODOO line.
  EXPECT_THAT(Files(), ElementsAre("Gen.cpp.gen", "Gen.globals.cpp.gen", "Gen.h.gen", "Gen/Actor.cpp.gen",
                                   "Gen/Actor.h.gen", "Gen/Actor/Constructor_0.cpp", "Gen/Actor/Method_Jump.cpp",
                                   "Gen/Actor/Property_Label.cpp", "Gen/Enum_Mood.cpp.gen", "Gen/Enum_Mood.h.gen",
                                   "Gen/Point.cpp.gen", "Gen/Point.h.gen", "Gen/Point/Constructor.cpp"));
  // The first version of a body returns an empty value of the result type, so it compiles before
  // anyone fills it in. The void constructor below needs no return.
  EXPECT_EQ(Read("Gen/Actor/Method_Jump.cpp"),
            "VOODOO bool Gen::Actor::Func_Jump(float Height) {\n"
            "    return bool();\n"
            "}\n");
  EXPECT_EQ(Read("Gen/Actor/Constructor_0.cpp"), "VOODOO void Gen::Actor::Constructor(int Start) {\n}\n");
  EXPECT_EQ(Read("Gen/Actor/Property_Label.cpp"),
            "VOODOO String Gen::Actor::Get_Label() {\n"
            "    return String();\n"
            "}\n\n");
  // The plug-in's source includes the globals and one source for each class. The enum's source
  // comes in through the globals file, as the next check shows.
  EXPECT_EQ(Read("Gen.cpp.gen"),
            "#include \"Gen.globals.cpp.gen\"\n"
            "#include \"API/Gen/Gen/Actor.cpp.gen\"\n"
            "#include \"API/Gen/Gen/Point.cpp.gen\"\n");
  EXPECT_THAT(Read("Gen.globals.cpp.gen"), HasSubstr("#include \"API/Gen/Gen/Enum_Mood.cpp.gen\"\n"));
  std::string actor = Read("Gen/Actor.cpp.gen");
  // Position 0 means the text must open the file; HasSubstr would also accept it further down.
  EXPECT_EQ(actor.find("#include \"Base/PCH.h\"\n#include \"API/Gen/Gen_Header.h\"\n#include \"API/Gen/Gen.h.gen\"\n"
                       "#include \"Engine/Engine.h\"\n#include \"Base/Scripting.h\"\nusing namespace Gen;\n"),
            0u);
  // The includes put the constructor first, then the property, then the method. This differs from
  // the sorted file list above, where Method_Jump comes before Property_Label.
  EXPECT_THAT(actor, HasSubstr("#include \"API/Gen/Gen/Actor/Constructor_0.cpp\"\n"
                               "#include \"API/Gen/Gen/Actor/Property_Label.cpp\"\n"
                               "#include \"API/Gen/Gen/Actor/Method_Jump.cpp\"\n"));
  std::string header = Read("Gen.h.gen");
  EXPECT_EQ(header.find("#pragma once\n#include \"Base/Serial.h\"\n#include \"Base/Abstract.h\"\n"
                        "#include \"Engine/ScriptContext.h\"\n#include \"Engine/SerialRoot.h\"\n"
                        "#include \"API/Gen/Gen_Include.h\"\nusing namespace TAV;\n"
                        "namespace Gen {\n    class Actor;\n    class Point;\n}\n"),
            0u);
  EXPECT_THAT(header, HasSubstr("#include \"API/Gen/Gen/Actor.h.gen\"\n#include \"API/Gen/Gen/Point.h.gen\"\n"
                                "#include \"API/Gen/Gen/Enum_Mood.h.gen\"\n"));
  // New headers are made unasked; every other new file asks.
  std::vector<std::string> created = Asked(Question::CreatingFile);
  // 13 files are made and 4 of them are headers (Gen, Actor, Point and Enum_Mood), which leaves 9
  // questions.
  EXPECT_EQ(created.size(), 9u);
  for (const std::string& text : created) EXPECT_THAT(text, Not(HasSubstr(".h.gen")));
  EXPECT_THAT(created, testing::Contains("Creating new file: " + mOut + "/Gen/Actor/Method_Jump.cpp"));
}

TEST_F(GeneratedFiles, PluginHeaderIncludesTheNamedPlugins) {
  // The named plug-ins are included in the order given, after the plug-in's own Gen_Include.h and
  // before the using line.
  Generate(mPlugin, {"Root", "Game"});
  EXPECT_THAT(Read("Gen.h.gen"), HasSubstr("#include \"API/Gen/Gen_Include.h\"\n#include \"API/Root/Root.h.gen\"\n"
                                           "#include \"API/Game/Game.h.gen\"\nusing namespace TAV;\n"));
}

TEST_F(GeneratedFiles, TheRootPluginDoesNotIncludeTheRootSerial) {
  mAPI->GenerateCode(mRoot, mOut, {});
  std::string header = Read("Root.h.gen");
  // An empty text would pass the Not(HasSubstr) check below without proving anything, so the test
  // stops here if no header was written.
  ASSERT_FALSE(header.empty());
  EXPECT_THAT(header, Not(HasSubstr("Engine/SerialRoot.h")));
  Run();
  EXPECT_THAT(Read("Gen.h.gen"), HasSubstr("#include \"Engine/SerialRoot.h\"\n"));
}

TEST_F(GeneratedFiles, ASecondRunWritesNothingAndAsksNothing) {
  Run();
  // The first run asked about each new file that is not a header, so the list must be emptied
  // before the second run is judged.
  mHost.mQuestions.clear();
  // An equal write time shows the header was left alone; comparing its text would not notice a
  // rewrite with the same content.
  auto before = fs::last_write_time(fs::path(mOut) / "Gen.h.gen");
  LogCapture log;
  Run();
  EXPECT_TRUE(mHost.mQuestions.empty());
  EXPECT_TRUE(mHost.mComparisons.empty());
  EXPECT_FALSE(log.Contains("Modifying file: "));
  EXPECT_EQ(fs::last_write_time(fs::path(mOut) / "Gen.h.gen"), before);
}

TEST_F(GeneratedFiles, HandWrittenBodySurvivesASignatureChange) {
  Run();
  // The body has Windows line ends on purpose. After the merge the file has plain \n ends, the
  // first line carries the new signature, and the rest of the body is kept.
  Write("Gen/Actor/Method_Jump.cpp",
        "VOODOO bool Gen::Actor::Func_Jump(float Height) {\r\n"
        "    return Height > 1.0f; // mine\r\n"
        "}\r\n");
  // The type is changed in the node tree, not in the XML, so the next run sees int where the file
  // on disk still says float.
  Node("Gen.Actor.Jump.Height")->Set_Type(Node("int"));
  mHost.mQuestions.clear();
  Run();
  EXPECT_EQ(Read("Gen/Actor/Method_Jump.cpp"),
            "VOODOO bool Gen::Actor::Func_Jump(int Height) {\n"
            "    return Height > 1.0f; // mine\n"
            "}\n");
  // The header's declaration changes too.
  EXPECT_THAT(Asked(Question::ModifyingFile), ElementsAre("Modifying file: " + mOut + "/Gen/Actor/Method_Jump.cpp",
                                                          "Modifying file: " + mOut + "/Gen/Actor.h.gen"));
  // Stops the test before the index below if no comparison was started. The two comparisons match
  // the two modified files.
  ASSERT_EQ(mHost.mComparisons.size(), 2u);
  // Both paths are quoted, the file on disk first and the proposed .new copy second.
  EXPECT_EQ(mHost.mComparisons[0],
            "/readOnly \"" + mOut + "/Gen/Actor/Method_Jump.cpp\" \"" + mOut + "/Gen/Actor/Method_Jump.cpp.new\"");
  // Once the change is accepted, the .new copy is gone.
  EXPECT_FALSE(fs::exists(fs::path(mOut) / "Gen/Actor/Method_Jump.cpp.new"));
}

TEST_F(GeneratedFiles, AbortKeepsTheFileAndTheNewCopy) {
  Run();
  Write("Gen/Actor/Method_Jump.cpp", "VOODOO old\n");
  // Queued after the first run, so the answer goes to a question of the second run and not to one
  // about creating a file.
  mHost.mQueued = {Answer::Abort};
  Run();
  EXPECT_EQ(Read("Gen/Actor/Method_Jump.cpp"), "VOODOO old\n");
  // The copy holds the merge result: the VOODOO line is replaced by the current signature, and as
  // the old file had no further lines, nothing follows it.
  EXPECT_EQ(Read("Gen/Actor/Method_Jump.cpp.new"), "VOODOO bool Gen::Actor::Func_Jump(float Height) {\n");
}

TEST_F(GeneratedFiles, IgnoreAcceptsEveryLaterChangeUnasked) {
  Run();
  Write("Gen/Actor/Method_Jump.cpp", "changed\n");
  Write("Gen/Point/Constructor.cpp", "changed\n");
  Write("Gen/Actor.h.gen", "changed\n");
  mHost.mQuestions.clear();
  mHost.mQueued = {Answer::Ignore};
  Run();
  // The answer is kept in a global flag, not just in the run that asked.
  EXPECT_TRUE(TAV::gGeneratorAcceptAll);
  EXPECT_EQ(Asked(Question::ModifyingFile).size(), 1u);
  EXPECT_EQ(mHost.mComparisons.size(), 1u);
  EXPECT_EQ(Read("Gen/Actor/Method_Jump.cpp"), "changed\n");  // no VOODOO line to renew
  // A .gen file is not merged. It is written anew as a whole, so the text put there by the test is
  // lost.
  EXPECT_THAT(Read("Gen/Actor.h.gen"), HasSubstr("class Actor"));
  EXPECT_EQ(Read("Gen/Point/Constructor.cpp"), "changed\n");
  for (const std::string& file : Files()) EXPECT_FALSE(file.ends_with(".new")) << file;
}

TEST_F(GeneratedFiles, CancelInCreatingSkipsThatFile) {
  mHost.mQueued = {Answer::Cancel};
  Run();
  ASSERT_FALSE(mHost.mQuestions.empty());
  // The path is cut from the question's own text, so the test does not depend on which file the
  // walk reaches first.
  std::string skipped = mHost.mQuestions[0].text.substr(std::string("Creating new file: ").size());
  EXPECT_FALSE(fs::exists(skipped));
  // Cancel skips the one file; the walk goes on and still writes Actor's header.
  EXPECT_TRUE(fs::exists(fs::path(mOut) / "Gen/Actor.h.gen"));
}

TEST_F(GeneratedFiles, UnreadableAndUnwritableFilesAreLogged) {
  // A folder in the file's place exists as a path but can be neither read nor written as a file,
  // so one run gives both errors.
  fs::create_directories(fs::path(mOut) / "Gen/Actor/Method_Jump.cpp");
  LogCapture log;
  Run();
  std::string path = mOut + "/Gen/Actor/Method_Jump.cpp";
  EXPECT_TRUE(log.Has(static_cast<int>(TAV::Level::Error), "Could not read existing file: " + path));
  EXPECT_TRUE(log.Has(static_cast<int>(TAV::Level::Error), "Could not modify file: " + path));
  // The errors do not stop the node's other files from being written.
  EXPECT_TRUE(fs::exists(fs::path(mOut) / "Gen/Actor/Property_Label.cpp"));
}

TEST_F(GeneratedFiles, StaleFilesAreArchived) {
  Write("Gen/Old.h.gen", "old\n");
  Write("Gen/Actor/Method_Old.cpp", "mine\n");
  LogCapture log;
  Run();
  // The archive keeps the paths relative to the output folder.
  EXPECT_THAT(Archived(), ElementsAre("Gen/Actor/Method_Old.cpp", "Gen/Old.h.gen"));
  // Both files are archived, but the only question is for the hand-written one; the .gen file goes
  // unasked.
  EXPECT_THAT(Asked(Question::RemovingFile), ElementsAre("Removing generated file: Gen/Actor/Method_Old.cpp"));
  EXPECT_TRUE(log.Has(static_cast<int>(TAV::Level::Info), "Removing generated file: Gen/Actor/Method_Old.cpp"));
  EXPECT_FALSE(fs::exists(fs::path(mOut) / "Gen/Old.h.gen"));
}

TEST_F(GeneratedFiles, CancelInRemovingEndsThatNodesWork) {
  Write("Gen/Actor/Method_Old.cpp", "mine\n");
  // The three OKs go to the creation of Actor's constructor, getter and method files. The fourth
  // question is about the stale Method_Old.cpp, and that one gets the Cancel.
  mHost.mQueued = {Answer::OK, Answer::OK, Answer::OK, Answer::Cancel};
  Run();
  EXPECT_EQ(Asked(Question::RemovingFile).size(), 1u);
  EXPECT_TRUE(fs::exists(fs::path(mOut) / "Gen/Actor/Method_Jump.cpp"));
  EXPECT_TRUE(fs::exists(fs::path(mOut) / "Gen/Actor/Method_Old.cpp"));
  // Actor's header comes after the removal step, so the Cancel leaves it unwritten, while Point, a
  // different node, is still generated.
  EXPECT_FALSE(fs::exists(fs::path(mOut) / "Gen/Actor.h.gen"));
  EXPECT_TRUE(fs::exists(fs::path(mOut) / "Gen/Point.h.gen"));
  EXPECT_TRUE(Archived().empty());
}

TEST_F(GeneratedFiles, ACaseOnlyDifferenceIsRenamed) {
  Write("Gen/Actor/method_jump.cpp", "VOODOO mine\n");
  Run();
  // The old file is kept whole under the new spelling. Even its VOODOO line is not renewed in this
  // run.
  EXPECT_EQ(Read("Gen/Actor/Method_Jump.cpp"), "VOODOO mine\n");
  // This check needs a file system that tells upper from lower case; elsewhere both spellings name
  // the same file.
  EXPECT_FALSE(fs::exists(fs::path(mOut) / "Gen/Actor/method_jump.cpp"));
  EXPECT_TRUE(Archived().empty());
}

TEST_F(GeneratedFiles, EqualCountsChangeNothing) {
  Run();
  // The rename keeps the number of files in Gen/Actor at three and only makes one name unexpected.
  // With equal counts that name is not taken as stale.
  fs::rename(fs::path(mOut) / "Gen/Actor/Property_Label.cpp", fs::path(mOut) / "Gen/Actor/Other.cpp");
  Run();
  EXPECT_TRUE(fs::exists(fs::path(mOut) / "Gen/Actor/Other.cpp"));
  EXPECT_TRUE(Archived().empty());
}

TEST_F(GeneratedFiles, ANodeThatFailsItsCheckIsLeftOut) {
  // The property is readonly like Label, so with a type that resolves it would get its own
  // Property_Bad.cpp.
  NodePtr bad = AddNode(Node("Gen.Actor"), Kind::E_property, "Bad", "Gen.Missing", Flag::E_readonly);
  LogCapture log;
  Run();
  EXPECT_TRUE(log.Has(static_cast<int>(TAV::Level::Error), "Gen.Actor.Bad: Specified type could not be resolved."));
  EXPECT_FALSE(fs::exists(fs::path(mOut) / "Gen/Actor/Property_Bad.cpp"));
  EXPECT_THAT(Read("Gen/Actor.h.gen"), Not(HasSubstr("Bad")));
  EXPECT_TRUE(fs::exists(fs::path(mOut) / "Gen/Actor/Property_Label.cpp"));
}

TEST_F(GeneratedFiles, ANameThatLeavesTheFolderIsRefused) {
  // Seen from Gen in the output folder, the three steps up lead from x to Gen, to the output
  // folder and to its parent, so the path would end at escaped beside the output folder.
  NodePtr evil = AddNode(mPlugin, Kind::E_class, "x/../../../escaped", "Root.Abstract");
  // A readonly property needs a getter file, which gives the class something to write at that
  // path.
  AddNode(evil, Kind::E_property, "Text", "String", Flag::E_readonly);
  LogCapture log;
  Run();
  EXPECT_TRUE(log.Contains("Name contains invalid characters to be used as an identifier."));
  EXPECT_FALSE(fs::exists(mTemp / "a" / "b" / "escaped"));
  EXPECT_FALSE(fs::exists(fs::path(mOut) / "Gen/x"));
  EXPECT_TRUE(fs::exists(fs::path(mOut) / "Gen/Actor.h.gen"));
}

}  // namespace
}  // namespace tavtest
