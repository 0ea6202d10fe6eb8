// The fixture plug-in "Sketch", made by the recipes alone: its registration
// rows follow from its description by rule, and Sketch.Stroke works from Lua
// (fields, methods with their defaults, array accessors) and through the XML
// and binary serialisers, beside the Root plug-in as start-up registers them.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "base/AbstractMeta.h"
#include "base/SerialMembers.h"
#include "engine/start/Main.h"
#include "engine/start/StartUp.h"
#include "kit/ArityCheck.h"
#include "kit/LogCapture.h"
#include "kit/PackedProject.h"
#include "kit/Paths.h"
#include "kit/PluginHost.h"
#include "kit/StoredCopy.h"
#include "model/api/APINode.h"
#include "model/script/Script.h"
#include "model/text/Text.h"
#include "plugins/root/registration/Registration.h"
#include "plugins/sketch/Registration.h"
#include "plugins/sketch/Stroke.h"

namespace tavtest {
namespace {

using Root::Vector3;
using Sketch::Stroke;
using TAV::StrongPtr;

// The plug-in's description file.
std::string SketchXML() { return std::string(TestsDir()) + "/plugins/sketch/Sketch.xml"; }

// The Sketch plug-in registered after Root as start-up registers it, with a
// Sketch.Stroke as the Lua global "stroke".
class SketchPlugin : public PluginHost {
 protected:
  SketchPlugin() : PluginHost(SketchXML(), {{"Sketch", Sketch::Preregister, Sketch::Register}}) {}
  void SetUp() override {
    PluginHost::SetUp();
    mStroke = Stroke::Func__New();
    SetGlobal("stroke", mStroke, Stroke::sType.lock());
  }
  void TearDown() override {
    mStroke.reset();
    PluginHost::TearDown();
  }

  StrongPtr<Stroke> mStroke;
};

TEST_F(SketchPlugin, TheRowsFollowFromTheDescriptionByRule) {
  const TAV::RegistrationTable* table = Sketch::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  std::vector<std::string> rows;
  for (const TAV::RegistrationRow& row : table->Rows()) rows.push_back(std::string(row.code) + " " + row.name);
  // The described members held with what their entries give, the spawned
  // constructor and clone, then the spawned accessors plain.
  std::vector<std::string> expected = {"hSW Sketch.Stroke.Width", "hSW Sketch.Stroke.Label",
                                       "hSW Sketch.Stroke.Points", "hS Sketch.Stroke.Extend",
                                       "hS Sketch.Stroke.Length",  "hNS Sketch.Stroke._New",
                                       "hS Sketch.Stroke._Clone"};
  for (const char* accessor :
       {"_Get_Width", "_Set_Width", "_Get_Label", "_Set_Label", "_Get_Points", "_Set_Points", "_GetAt_Points",
        "_GetBackAt_Points", "_Size_Points", "_Add_Points", "_InsertAt_Points", "_Insert_Points", "_RemoveAt_Points",
        "_Remove_Points", "_SetAt_Points", "_SetBackAt_Points", "_Clear_Points"})
    expected.push_back(std::string("S Sketch.Stroke.") + accessor);
  EXPECT_EQ(rows, expected);
  // Every held node was marked registered by the row loop.
  for (const TAV::HeldRow& held : table->Held()) {
    ASSERT_TRUE(*held.handle) << held.name;
    EXPECT_TRUE((*held.handle)->Has(Root::Enum_APINodeGeneratedFlags::E_registered)) << held.name;
  }
  const std::span<const TAV::BindingEntry> entries = Sketch::Registrar().Entries();
  EXPECT_EQ(ArityProblems(entries), std::vector<std::string>());
  EXPECT_EQ(GeneratedNodeProblems(table->Rows(), entries), std::vector<std::string>());
}

TEST_F(SketchPlugin, FieldsReadAndWriteFromLua) {
  ASSERT_EQ(Try("assert(stroke.Width == 1) assert(stroke.Label == '') assert(#stroke.Points == 0) "
                "stroke.Width = 4 stroke.Label = 'ink' stroke.Points = {Root.Vector3(1, 2, 3), Root.Vector3(4, 5, 6)} "
                "assert(stroke.Width == 4) assert(stroke:_Get_Label() == 'ink') assert(stroke.Points[2].Y == 5) "
                "stroke:_SetAt_Points(0, Root.Vector3(7, 8, 9)) stroke:_GetAt_Points(1).Z = 10 "
                "assert(stroke:_Size_Points() == 2)"),
            "");
  EXPECT_EQ(mStroke->m_Width, 4);
  EXPECT_EQ(mStroke->m_Label, "ink");
  ASSERT_EQ(mStroke->m_Points.size(), 2);
  EXPECT_EQ(mStroke->m_Points[0], Vector3(7, 8, 9));
  // The element read by index is lent: the write reached the object.
  EXPECT_EQ(mStroke->m_Points[1], Vector3(4, 5, 10));
  // A made stroke is an object of the class.
  EXPECT_EQ(Try("local s = Sketch.Stroke() s.Width = 2 assert(s.Width == 2) "
                "assert(Root.Structure.IsType(s, Sketch.Stroke) == 1)"),
            "");
}

TEST_F(SketchPlugin, MethodsRunWithTheirArgumentsAndDefaults) {
  struct Case {
    const char* code;
    const char* error;
  };
  const Case cases[] = {
      // Times defaults to 1.
      {"assert(stroke:Extend(Root.Vector3(0, 0, 0)) == 1)", ""},
      {"assert(stroke:Extend(Root.Vector3(3, 4, 0), 2) == 3) assert(stroke:Length() == 5)", ""},
      {"assert(stroke:Extend(Root.Vector3(3, 4, 0), 0) == 3)", ""},
      {"stroke:Extend()", "Function 'Sketch::Stroke::Extend' expected 1 to 2 arguments, but 0 was provided."},
      {"stroke:Extend(Root.Vector3(0, 0, 0), 1, 2)",
       "Function 'Sketch::Stroke::Extend' expected 1 to 2 arguments, but 3 was provided."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Try(c.code), c.error);
  }
  EXPECT_EQ(mStroke->m_Points.size(), 3);
}

// A stroke with every field set and a property script of the object base.
StrongPtr<Stroke> FilledStroke() {
  StrongPtr<Stroke> stroke = Stroke::Func__New();
  stroke->m_Width = 3;
  stroke->m_Label = "a <line> & more";
  stroke->Func_Extend(Vector3(1.5f, -2, 0), 2);
  stroke->Func_Extend(Vector3(0, 0, 1e-3f), 1);
  StrongPtr<Root::Script> script = Root::Script::Func__New();
  script->m_Language = Root::Enum_ScriptLanguage::E_Lua;
  script->m_Code = "return 9";
  stroke->GetMeta().mPropertyScripts[TAV::PropertyPath{{"Width"}, {-1}}] = script;
  return stroke;
}

void ExpectSameStroke(const StrongPtr<TAV::Abstract>& read, const Stroke& written) {
  ASSERT_TRUE(read);
  ASSERT_EQ(read->GetType().lock(), Stroke::sType.lock());
  const Stroke& stroke = static_cast<const Stroke&>(*read);
  EXPECT_TRUE(stroke == written);
  ASSERT_TRUE(stroke.mMeta);
  const auto script = stroke.mMeta->mPropertyScripts.find(TAV::PropertyPath{{"Width"}, {-1}});
  ASSERT_NE(script, stroke.mMeta->mPropertyScripts.end());
  EXPECT_EQ(script->second->m_Code, "return 9");
}

TEST_F(SketchPlugin, AStrokeRoundTripsThroughXMLAndBinaryEqual) {
  LogCapture log;
  const StrongPtr<Stroke> stroke = FilledStroke();
  {
    SCOPED_TRACE("XML");
    const String text = Root::Text::Func_WriteXMLObject(stroke, true);
    ExpectSameStroke(Root::Text::Func_ReadXMLObject(text, Stroke::sType.lock(), true), *stroke);
  }
  {
    SCOPED_TRACE("binary");
    ExpectSameStroke(BinaryRoundTrip(stroke), *stroke);
  }
  EXPECT_EQ(log.Count(), 0u);
  // Equality takes every field.
  for (auto change : {+[](Stroke& s) { s.m_Width = 0; }, +[](Stroke& s) { s.m_Label.clear(); },
                      +[](Stroke& s) { s.m_Points[1].m_Z = 1; }}) {
    StrongPtr<Stroke> other = stroke->Func__Clone();
    EXPECT_TRUE(*other == *stroke);
    change(*other);
    EXPECT_FALSE(*other == *stroke);
  }
}

// From a script: the text of a stroke read back is a stroke equal to it.
TEST_F(SketchPlugin, AScriptRoundTripsAStrokeThroughXML) {
  EXPECT_EQ(Try("stroke.Width = 6 stroke:Extend(Root.Vector3(1, 1, 1), 2) "
                "local text = Root.Text.WriteXMLObject(stroke, true) "
                "local read = Root.Text.ReadXMLObject(text, Sketch.Stroke, true) "
                "assert(read.Width == 6) assert(#read.Points == 2) assert(read.Points[2].Z == 1) "
                "assert(Root.Text.WriteXMLObject(read, true) == text)"),
            "");
}

// Sketch.xml read and only Root registered: Sketch's steps are the test's.
class SketchUnregistered : public PluginHost {
 protected:
  SketchUnregistered() : PluginHost(SketchXML(), {}) {}
};
using SketchUnregisteredDeathTest = SketchUnregistered;

// A member that the entries bind and the description lacks gets a row whose
// lookup stops start-up, the missing node named first.
TEST_F(SketchUnregisteredDeathTest, AMemberTheDescriptionLacksStopsStartUp) {
  StrongPtr<Root::APINode> extend = mAPI->Find("Sketch.Stroke.Extend");
  ASSERT_TRUE(extend);
  extend->m_Parent.lock()->Func__Remove_Children(extend);
  extend.reset();
  ASSERT_FALSE(mAPI->Find("Sketch.Stroke.Extend"));
  Sketch::Preregister();
  EXPECT_EXIT(Sketch::Register(), testing::ExitedWithCode(1),
              "\\[Error\\] API node not described: Sketch\\.Stroke\\.Extend"
              "(.|\n)*\\[Fatal\\] Unexpected null pointer of type: Root\\.APINode");
}

// The runtime started in a packed project that lists and packs Sketch, with
// Root's and Sketch's registration pairs; its exit code. The project's start
// script uses the class and logs what it found.
int RunSketchProject() {
  EnterPackedProject(
      "<Root><Object><Root.Project><Plugins Plugin=\"Root\"/><API Name=\"App\">"
      "<Children NodeType=\"function\" Name=\"Start\"><Script Language=\"Lua\" Code=\""
      "local s = Sketch.Stroke() s:Extend(Root.Vector3(0, 0, 0)) s:Extend(Root.Vector3(3, 4, 0), 2) "
      "Root.Log.Add(Root.LogEntry(Root.LogProcess.App, Root.LogLevel.Info, 'Length: ' .. s:Length() .. "
      "', points: ' .. #s.Points)) Root.Quit()\"/></Children></API></Root.Project></Object></Root>",
      "<Root><Plugin Name=\"Root\"/><Plugin Name=\"Sketch\"/></Root>", {{"API/Sketch.xml", SketchXML()}});
  const TAV::PluginRegistration plugins[] = {{"Root", Root::Preregister, Root::Register},
                                             {"Sketch", Sketch::Preregister, Sketch::Register}};
  char name[] = "tav";
  char* argv[] = {name};
  return TAV::Main(1, argv, plugins);
}

// Start-up reads the description of a listed plug-in and runs its
// registration pair as it runs Root's. (A child process: the application
// root is fixed at its first use.)
TEST(SketchStartUpDeathTest, StartUpLoadsAListedPluginThatScriptsThenUse) {
  EXPECT_EXIT(std::exit(RunSketchProject()), testing::ExitedWithCode(0),
              "Length: 5(\\.0)?, points: 3(.|\n)*Finishing application with exit code: 0x0");
}

}  // namespace
}  // namespace tavtest
