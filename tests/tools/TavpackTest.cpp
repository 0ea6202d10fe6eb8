// tavpack on project folders: a project.xml that does not parse is refused
// with the runtime's reader's message, before any payload is looked at;
// plug-ins and attributes that the descriptions do not have are warned
// about and the package is written all the same; the samples pack silently.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/serial/SerialXML.h"
#include "engine/Files.h"
#include "kit/ChildProcess.h"
#include "kit/Paths.h"
#include "platform/sys/Process.h"

namespace {

struct Packed {
  int code = -1;
  String errors;  // what tavpack wrote to standard error
  bool written = false;
};

// tavpack on a project folder holding `project` as its project.xml.
class Tavpack : public ::testing::Test {
 protected:
  void SetUp() override { mFolder = tavtest::MakeTemporaryFolder("tav-tavpack"); }
  void TearDown() override { std::filesystem::remove_all(mFolder); }

  // A function that returns a value cannot use ASSERT_TRUE, so a failed save is recorded and the
  // run goes on.
  Packed Pack(const String& project, const std::vector<std::string>& payloads = {}) {
    EXPECT_TRUE(TAV::SaveFile(mFolder + "/project.xml", project));
    return PackFolder(mFolder, payloads);
  }
  // The folder to pack may lie elsewhere, as the sample does, but the package and the error text
  // are always written to the temporary folder.
  Packed PackFolder(const String& folder, const std::vector<std::string>& payloads = {}) {
    const String output = mFolder + "/app.tav";
    // Without this, a package left by an earlier call in the same test would count as written;
    // removing a file that is not there is no error.
    std::filesystem::remove(output);
    // The shell is there only to redirect standard error. TAVPACK becomes $0 and the remaining
    // arguments "$@", each passed on unsplit, and exec replaces the shell so that the exit code is
    // tavpack's own.
    std::vector<std::string> args = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>\"" + mFolder + "/errors\"", TAVPACK,
                                     TAV_API_DIR, folder, output};
    args.insert(args.end(), payloads.begin(), payloads.end());
    platform::sys::SetSpawner(nullptr);
    Packed packed;
    packed.code = platform::sys::SpawnAndWait(args, false);
    packed.errors = TAV::ReadFile(mFolder + "/errors");
    packed.written = TAV::FileExists(output);
    return packed;
  }
  String ProjectFile() const { return mFolder + "/project.xml"; }

  String mFolder;
};

// What the runtime's reader says of the text.
String ReaderError(const String& text) {
  // The expected text comes from the same reader class that tavpack uses, so the tests need not
  // repeat its wording. An empty result means that the text parses.
  TAV::SerialXMLRead reader;
  reader.Parse(text);
  return reader.HasError() ? reader.GetError() : String();
}

TEST_F(Tavpack, RefusesAProjectThatDoesNotParseWithTheReadersMessageAndLine) {
  struct Case {
    const char* what;
    String text;
    const char* line;  // in the message
  };
  // The resource takes payloads under the URI "look", so in the first case only the end tag is at
  // fault.
  const String resource = "<Root.Stylesheet Name=\"look\"><Formats><Root.RFPackageEntry/></Formats></Root.Stylesheet>";
  const Case cases[] = {
      {"an element opened on line 2 and closed by another's end tag",
       "<Root><Object><Root.Project>\n<Resources>" + resource + "\n</Resource></Root.Project></Object></Root>\n",
       "Line number=2"},
      {"an attribute without quotes on line 2", "<Root>\n<Object a=1></Object></Root>", "Line number=2"},
      {"an empty file", "", ""},
  };
  // The file must exist: a missing payload file ends tavpack with code 1 before the project is
  // parsed.
  ASSERT_TRUE(TAV::SaveFile(mFolder + "/look.css", "a { b: 1 }"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const String message = ReaderError(c.text);
    ASSERT_NE(message, "");
    // The empty file's case has an empty line text, which is found in any message, so only the
    // other two check a line number.
    EXPECT_NE(message.find(c.line), String::npos) << message;
    // Each text is packed without and with a payload. The last two cases declare no resource
    // "look", yet the parse message is expected, which shows that parsing is checked before the
    // URI.
    for (const std::vector<std::string>& payloads : {std::vector<std::string>{},
                                                    std::vector<std::string>{"look=" + mFolder + "/look.css"}}) {
      const Packed packed = Pack(c.text, payloads);
      EXPECT_EQ(packed.code, 2);
      EXPECT_EQ(packed.errors, "tavpack: " + ProjectFile() + " does not parse: " + message + "\n");
      EXPECT_FALSE(packed.written);
    }
  }
}

TEST_F(Tavpack, WarnsAboutUndescribedPluginsAndAttributesAndPacksAllTheSame) {
  const Packed packed = Pack(
      "<Root><Object><Root.Project>\n"
      "<Resources>\n"
      "<Root.ObjectResource Name=\"Clock\"><Object>\n"
      "<Root.Timer Started=\"1\" Limt=\"3\" CatchUp=\"3\"/>\n"
      "</Object></Root.ObjectResource>\n"
      "<GUI.WindowResource Name=\"Main\" Type=\"GUI.Window\"><Object><GUI.Window Name=\"Main\" Caption=\"c\">\n"
      "<Children><GUI.Label Name=\"a\" Text=\"t\" text=\"lower\" Colour=\"red\"/></Children>\n"
      "</GUI.Window></Object></GUI.WindowResource>\n"
      "</Resources>\n"
      "<Plugins Plugin=\"Root\"/>\n"
      "<Plugins Plugin=\"Sound\"/>\n"
      "<API Name=\"App\"><Children NodeType=\"class\" Name=\"Badge\" Type=\"Root.Abstract\"/></API>\n"
      "</Root.Project></Object></Root>\n");
  EXPECT_EQ(packed.code, 0);
  EXPECT_TRUE(packed.written);
  const String at = "tavpack: warning: " + ProjectFile() + ", line ";
  // Warnings follow the document's order, and attributes of one element the order they are written
  // in. Comparing the whole text also proves that the described names, such as CatchUp and the
  // plug-in Root, give no warning.
  EXPECT_EQ(packed.errors, at + "4: the description of Root.Timer has no property Limt\n" +  //
                               at + "7: the description of GUI.Label has no property text\n" +  //
                               at + "7: the description of GUI.Label has no property Colour\n" +
                               at + "11: no description in the API folder names the plug-in Sound\n");
}

// A file that is not there, or a folder where a file belongs, is named as
// what it is, and nothing is written.
TEST_F(Tavpack, SaysWhetherAnInputIsMissingOrAFolder) {
  // The project is valid and declares "look", so only the payload's file can cause the refusal.
  const String project =
      "<Root><Object><Root.Project><Resources><Root.Stylesheet Name=\"look\"><Formats><Root.RFPackageEntry/>"
      "</Formats></Root.Stylesheet></Resources></Root.Project></Object></Root>";
  std::filesystem::create_directory(mFolder + "/styles");
  struct Case {
    String payload;
    String error;
  };
  const Case cases[] = {
      {"look=" + mFolder + "/look.css", "tavpack: missing " + mFolder + "/look.css\n"},
      {"look=" + mFolder + "/styles", "tavpack: " + mFolder + "/styles is a folder, not a file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    const Packed packed = Pack(project, {c.payload});
    // Input that cannot be read gives 1, unlike the 2 for a project that does not parse.
    EXPECT_EQ(packed.code, 1);
    EXPECT_EQ(packed.errors, c.error);
    EXPECT_FALSE(packed.written);
  }
  // The folder exists but is empty, so it is its project.xml that is reported missing.
  const Packed folder = PackFolder(mFolder + "/styles");
  EXPECT_EQ(folder.code, 1);
  EXPECT_EQ(folder.errors, "tavpack: missing " + mFolder + "/styles/project.xml\n");
}

// The repository's samples hold nothing that the descriptions lack.
TEST_F(Tavpack, TheHelloSamplePacksWithoutAWord) {
  const String sample = String(tavtest::TestsDir()) + "/../samples/hello";
  // A payload's URI is the resource's folder path and name joined by a slash.
  const Packed packed = PackFolder(sample, {"Images/logo=" + sample + "/Images/logo.png",
                                            "Styles/look=" + sample + "/Styles/look.css"});
  EXPECT_EQ(packed.code, 0);
  EXPECT_EQ(packed.errors, "");
  EXPECT_TRUE(packed.written);
}

}  // namespace
