/*
 * Checks what class pre-registration leaves behind: the order and kind of the class rows, and the
 * type functions stored on each class node. One ordered table of names and kinds is the reference
 * for the rows, and its test reads them without a fixture. The fixture tests look a class node up
 * by name, then make, copy, compare and destroy objects through its function slots, passing
 * untyped pointers. One of them runs Root::Preregister itself; the rest use the nodes as the
 * fixture leaves them. The last test does without the fixture because it needs a class handle that
 * is unset.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>

#include "kit/RootAPIFixture.h"
#include "bind/PluginRegistrar.h"
#include "base/AbstractMeta.h"
#include "base/Log.h"
#include "kit/LogCapture.h"
#include "plugins/root/config/Config.h"
#include "plugins/root/database/Database.h"
#include "model/log/Log.h"
#include "model/resource/Resource.h"
#include "model/stream/Stream.h"
#include "model/text/Text.h"
#include "plugins/root/timer/Timer.h"
#include "model/value/Vector.h"

namespace tavtest {
namespace {

using TAV::ClassKind;
constexpr ClassKind T = ClassKind::Type;
constexpr ClassKind S = ClassKind::Struct;

// The registration order of every Root class with a class node, and how each
// is registered. The table of the plug-in holds the classes built so far.
const struct {
  const char* name;
  // For a class that has a row, Type goes with a factory in m_TypeNew and Struct with none.
  ClassKind kind;
} kOrder[] = {
    {"Root.APINode", T},
    {"Root.Vector2", S},
    {"Root.Vector3", S},
    {"Root.Vector4", S},
    {"Root.Matrix4x4", S},
    {"Root.Rect", S},
    {"Root.RectInt", S},
    {"Root.MatrixProjectionInfo", S},
    {"Root.Box", S},
    {"Root.Color", S},
    {"Root.ColorHDR", S},
    {"Root.Time", S},
    {"Root.MapStringVariant", S},
    {"Root.MapStringInt", S},
    {"Root.MapStringFloat", S},
    {"Root.MapStringString", S},
    {"Root.MapStringPointer", S},
    {"Root.MapStringWeak", S},
    {"Root.MapSymbolVariant", S},
    {"Root.MapSymbolInt", S},
    {"Root.Variant", S},
    {"Root.Instance", T},
    {"Root.DatabaseResult", S},
    {"Root.Database", S},
    {"Root.Stream", S},
    {"Root.StreamMemory", S},
    {"Root.StreamFile", S},
    {"Root.StreamVariants", S},
    {"Root.ScriptConnection", S},
    {"Root.ScriptNodeEntry", S},
    {"Root.ScriptNodeProxy", T},
    {"Root.ScriptNode", T},
    {"Root.Script", T},
    {"Root.Callback", S},
    {"Root.CCallback", T},
    {"Root.Tween", S},
    {"Root.LogEntry", S},
    {"Root.Log", S},
    {"Root.ArrayValue", T},
    {"Root.Value", S},
    {"Root.Array", S},
    {"Root.Timer", T},
    {"Root.Filesystem", S},
    {"Root.Text", S},
    {"Root.Math", S},
    {"Root.Cursor", S},
    {"Root.ScriptEvaluation", T},
    {"Root.Structure", S},
    {"Root.ResourceFormat", S},
    {"Root.Resource", T},
    {"Root.ThemeInfo", T},
    {"Root.SystemThemeSet", T},
    {"Root.Stylesheet", T},
    {"Root.UnloadedResource", T},
    {"Root.ObjectResource", T},
    {"Root.Module", T},
    {"Root.ImageParameters", S},
    {"Root.Image", T},
    {"Root.ImageList", T},
    {"Root.FontParameters", S},
    {"Root.Font", T},
    {"Root.Model", T},
    {"Root.Audio", T},
    {"Root.RFPackageEntry", T},
    {"Root.Raw", T},
    {"Root.RFCacheFiles", T},
    {"Root.RFNull", T},
    {"Root.RFInternal", T},
    {"Root.ResourceFilename", S},
    {"Root.ResourceMemoryFile", S},
    {"Root.RFFilenames", T},
    {"Root.RFTemporaryFiles", T},
    {"Root.RFMemoryFiles", T},
    {"Root.ResourceStylesheetRuleSelector", S},
    {"Root.ResourceStylesheetRuleSelectorSet", S},
    {"Root.ResourceStylesheetRuleDeclaration", S},
    {"Root.ResourceStylesheetRule", S},
    {"Root.RFStylesheet", T},
    {"Root.Plugin", T},
    {"Root.EditorToolbarTool", S},
    {"Root.Config", T},
    {"Root.RootConfig", T},
    {"Root.ProjectPlugin", S},
    {"Root.ProjectResourceFolder", S},
    {"Root.ProjectResourceURIHistory", S},
    {"Root.Project", T},
    {"Root.WaitCallback", S},
    {"Root.SystemLogOptions", S},
    {"Root.SystemInfo", S},
    {"Root.TestClassesParent", T},
    {"Root.TestClassesChild", T},
    {"Root.TestSerialObject", T},
};

// Matches the rows as an ordered subsequence of kOrder: next only moves forward, so a class
// without a row is skipped, while an unknown, repeated or too early row drives next to the end and
// fails. For rows Root.APINode then Root.Vector3, next goes from 0 to 1, skips Root.Vector2,
// matches at 2 and ends at 3.
TEST(TypeRows, FollowTheRegistrationOrderWithTheirKind) {
  // Adding or dropping a class in kOrder stops the build until this count is changed with it.
  static_assert(std::size(kOrder) == 92);
  size_t next = 0;
  for (const TAV::ClassRow& row : Root::TypeRows()) {
    while (next < std::size(kOrder) && std::strcmp(kOrder[next].name, row.name) != 0) ++next;
    // An assert rather than an expect, because the next line would read past the end of kOrder.
    ASSERT_LT(next, std::size(kOrder)) << row.name << " is unknown or out of order";
    EXPECT_EQ(row.kind, kOrder[next].kind) << row.name;
    ++next;
  }
}

using Registration = RootAPI;

TEST_F(Registration, EveryRowFindsItsNodeAndOnlyTypesGetAFactory) {
  // The capture has to exist before Preregister runs, or the two messages tested for below could
  // be logged unseen.
  LogCapture log;
  Root::Preregister();
  EXPECT_FALSE(log.Has(TAV::Level::Error, "Could not register type."));
  EXPECT_FALSE(log.Has(TAV::Level::Error, "Type is not registered."));
  size_t types = 0;
  for (const TAV::ClassRow& row : Root::TypeRows()) {
    NodePtr node = Node(row.name);
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->m_TypeConstruct && node->m_TypeEqual && node->m_TypeSerialize) << row.name;
    EXPECT_EQ(bool(node->m_TypeNew), row.kind == ClassKind::Type) << row.name;
    types += row.kind == ClassKind::Type;
  }
  size_t withFactory = 0;
  // The loop above looks only at nodes that have a row. This walk covers the whole Root subtree,
  // so a factory on a class without a Type row makes the count too high. The node of TAV::Abstract
  // is left out of the count.
  for (NodePtr node = Node("Root"); node; node = mAPI->GetNextNode(node, Node("Root")))
    withFactory += node->Is(Kind::E_class) && node->m_TypeNew && node != TAV::Abstract::sType.lock();
  EXPECT_EQ(withFactory, types);
}

TEST_F(Registration, ClassesFoundByURIHaveTheirResolverAndNode) {
  for (const char* name : {"Root.APINode", "Root.Resource", "Root.Stylesheet", "Root.ObjectResource", "Root.Module",
                           "Root.Image", "Root.ImageList", "Root.Font", "Root.Model", "Root.Plugin", "Root.Raw",
                           "Root.Audio"}) {
    EXPECT_TRUE(Node(name)->m_TypeFindURI) << name;
    // The lookup must also exist as a static member node, callable without an object of the class.
    NodePtr find = mAPI->Find(String(name) + ".FindURI");
    ASSERT_TRUE(find) << name;
    EXPECT_TRUE(find->Has(Root::Enum_APINodeFlags::E_static)) << name;
  }
  // Runs one lookup through the class node. The expected result is the second entry of g_Plugins,
  // so this depends on the order in which the fixture's plug-ins stand in that list.
  EXPECT_EQ(Node("Root.Plugin")->Func_CallFindURI("Game", {}, Node("Root.Plugin")), Root::g_Plugins[1]);
}

// The spawn pass gives object classes a factory and a clone, structures no
// clone, and neither to abstract bases and classes of static members.
TEST_F(Registration, FactoriesAndClonesFollowTheKindOfClass) {
  const struct {
    const char* name;
    bool factory;
    bool clone;
  } cases[] = {
      {"Root.Timer", true, true},
      {"Root.LogEntry", true, false},
      {"Root.Database", false, false},
      {"Root.DatabaseResult", false, false},
      {"Root.ResourceFormat", false, false},
      {"Root.Stream", false, false},
      {"Root.Text", false, false},
      {"Root.SystemInfo", false, false},
      {"Root.RFFilenames", true, true},
  };
  for (const auto& c : cases) {
    // Asks for the generated member nodes, not for the function slot on the class node. The two
    // differ: Root.LogEntry has a _New node here, yet as a Struct it gets no m_TypeNew.
    EXPECT_EQ(bool(mAPI->Find(String(c.name) + "._New")), c.factory) << c.name;
    EXPECT_EQ(bool(mAPI->Find(String(c.name) + "._Clone")), c.clone) << c.name;
  }
}

TEST_F(Registration, AbstractBasesAreNeitherMadeNorEqual) {
  // A real object serves as copy source and as both sides of the comparison, so the refusals below
  // can't be put down to a null argument.
  TAV::StrongPtr<Root::RFFilenames> format = Root::RFFilenames::Func__New();
  for (const char* name : {"Root.Database", "Root.DatabaseResult", "Root.ResourceFormat", "Root.Stream"}) {
    NodePtr node = Node(name);
    EXPECT_EQ(node->m_TypeConstruct(nullptr), nullptr) << name;
    EXPECT_EQ(node->m_TypeConstruct(format.Ptr()), nullptr) << name;
    // Even one object compared with itself is unequal here, unlike the classes of static members
    // further down.
    EXPECT_FALSE(node->m_TypeEqual(format.Ptr(), format.Ptr())) << name;
    LogCapture log;
    EXPECT_FALSE(node->Func_New()) << name;
    EXPECT_TRUE(log.Has(TAV::Level::Warning, "Cannot create instance of class: " + String(name))) << name;
  }
}

TEST_F(Registration, StructuresAreMadeDefaultOrCopied) {
  NodePtr vector = Node("Root.Vector2");
  // A null source asks for a default object, a non-null one for a copy. The result is an untyped
  // pointer that the caller owns and gives back through m_TypeDestroy of the same node.
  auto* zero = static_cast<Root::Vector2*>(vector->m_TypeConstruct(nullptr));
  EXPECT_EQ(*zero, Root::Vector2(0, 0));
  Root::Vector2 source(3, 4);
  auto* copy = static_cast<Root::Vector2*>(vector->m_TypeConstruct(&source));
  EXPECT_NE(copy, &source);
  EXPECT_TRUE(vector->m_TypeEqual(copy, &source));
  // Writing to the copy must leave the source at 3, which shows that they share no storage.
  copy->m_X = 5;
  EXPECT_EQ(source.m_X, 3);
  vector->m_TypeDestroy(zero);
  vector->m_TypeDestroy(copy);

  NodePtr entry = Node("Root.LogEntry");
  auto* made = static_cast<Root::LogEntry*>(entry->m_TypeConstruct(nullptr));
  // Default construction applies the structure's own member defaults, which are not all zero.
  EXPECT_EQ(made->Process, 2);
  EXPECT_EQ(made->Level, 3);
  EXPECT_EQ(made->Message, "");
  entry->m_TypeDestroy(made);
}

TEST_F(Registration, ClassesOfStaticMembersAreEqualOnlyToThemselves) {
  NodePtr text = Node("Root.Text");
  void* a = text->m_TypeConstruct(nullptr);
  // Passing a as the source still gives a separate object, and the two compare unequal: equality
  // goes by address here.
  void* b = text->m_TypeConstruct(a);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_FALSE(text->m_TypeEqual(a, b));
  EXPECT_TRUE(text->m_TypeEqual(a, a));
  text->m_TypeSerialize(a, nullptr);  // nothing to write
  text->m_TypeDestroy(a);
  text->m_TypeDestroy(b);
}

// Members are compared first, then the meta values if the left object has a record. The order of
// the arguments therefore matters: a record on the right alone is ignored.
TEST_F(Registration, ObjectEqualityEndsWithTheMetaRecordOfTheLeftObject) {
  NodePtr theme = Node("Root.ThemeInfo");
  TAV::StrongPtr<Root::ThemeInfo> left = Root::ThemeInfo::Func__New();
  TAV::StrongPtr<Root::ThemeInfo> right = Root::ThemeInfo::Func__New();
  left->m_Name = right->m_Name = "Dark";
  right->GetMeta().mValues["Accent"] = Root::Variant(2);
  EXPECT_TRUE(theme->m_TypeEqual(left.Ptr(), right.Ptr()));  // no record on the left: members decide
  right->m_Name = "Light";
  // Without a record on the left, a differing member is still enough to make them unequal.
  EXPECT_FALSE(theme->m_TypeEqual(left.Ptr(), right.Ptr()));
  // Restores the equal names, so that the meta value is the only difference in the checks that
  // follow.
  right->m_Name = "Dark";
  left->GetMeta().mValues["Accent"] = Root::Variant(1);
  EXPECT_FALSE(theme->m_TypeEqual(left.Ptr(), right.Ptr()));  // another meta value
  left->GetMeta().mValues["Accent"] = Root::Variant(2);
  EXPECT_TRUE(theme->m_TypeEqual(left.Ptr(), right.Ptr()));
}

TEST_F(Registration, NewProjectsComeFromTheNodeAsAbstractObjects) {
  NodePtr projectClass = Node("Root.Project");
  TAV::StrongPtr<TAV::Abstract> made = projectClass->m_TypeNew();
  ASSERT_TRUE(made);
  EXPECT_NE(dynamic_cast<Root::Project*>(made.Ptr()), nullptr);
  EXPECT_EQ(made.use_count(), 1);  // the caller holds the only reference
  // The object's reference to itself must share the control block of the pointer returned by the
  // factory; a second block would mean two independent owners.
  EXPECT_EQ(made->GetThisStrong().Block(), made.Block());
  EXPECT_EQ(made->GetType(false).lock(), projectClass);
}

TEST_F(Registration, AnEmptyPointerOfARegisteredClassNamesItsNode) {
  TAV::StrongPtr<Root::Timer> empty;
  // EXPECT_EXIT runs the call in a child process, so the fatal stop doesn't end the test run.
  EXPECT_EXIT(empty->Func_Reset(), testing::ExitedWithCode(1),
              "\\[Fatal\\] Unexpected null pointer of type: Root\\.Timer");
}

// GoogleTest runs suites whose names end in DeathTest ahead of the others, so this one comes
// before the Registration tests that bind the classes.
TEST(RegistrationDeathTest, AnEmptyPointerOfAnUnboundClassHasAnUnknownType) {
  // The precondition of the case: with the class handle expired, the message has no node to take a
  // name from.
  ASSERT_TRUE(Root::Timer::sType.expired());
  TAV::StrongPtr<Root::Timer> empty;
  EXPECT_EXIT(empty->Func_Reset(), testing::ExitedWithCode(1),
              "\\[Fatal\\] Unexpected null pointer of unknown type\\.");
}

}  // namespace
}  // namespace tavtest
