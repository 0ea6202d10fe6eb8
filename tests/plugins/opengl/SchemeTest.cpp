// The OpenGL classes by the kit's scheme: the class table's registration
// (silent on the runtime's description, one report for a missing class in
// every launch mode), the callbacks each kind of class gets, creation and
// cloning through the hooks, the construct callback's unowned copy, the
// checked dereference naming the class, and the hit-test results' array
// members.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "OpenGLAPIFixture.h"
#include "base/TypeCallbacks.h"
#include "engine/Files.h"
#include "kit/GeneratedNames.h"
#include "kit/LogCapture.h"
#include "model/system/SystemInfo.h"
#include "plugins/opengl/config/Config.h"
#include "plugins/opengl/model/RFModel.h"
#include "plugins/opengl/font/Font.h"
#include "plugins/opengl/window/HitTestResult.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/shader/Shader.h"
#include "plugins/opengl/surface/Surface.h"
#include "plugins/opengl/texture/RFTexture.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/window/RendererWindow.h"

namespace tavtest {
namespace {

using OpenGL::HitTestResult;
using OpenGL::RendererWindow;

// The OpenGL classes in the order of the class table, with their kind.
struct OpenGLClass {
  // Dotted path under which the class's node is looked up in the API tree. It is also compared
  // with the names in the class table, so the two must agree letter for letter.
  std::string name;
  // Points at the class's static sType instead of copying it. The table is built once per process,
  // while Preregister fills the static again later, so a copy taken here would go stale.
  const TAV::WeakPtr<Root::APINode>* type;
  // True for a class whose node has a New callback, false for a record. Tests that create through
  // Func_New use it to pass over the records.
  bool object;
  // Whether the class node gets the class's URI resolver.
  bool findsURI = false;
};
// Order is part of the contract: the first registration test compares these names as a sequence
// with OpenGL::TypeRows. A class added to the table needs its row at the same place here, and the
// right kind, since the callback test reads that from the flags.
const std::vector<OpenGLClass>& OpenGLClasses() {
  static const std::vector<OpenGLClass> sClasses = {
      {"OpenGL.Config", &OpenGL::Config::sType, true},
      {"OpenGL.ModelMaterial", &OpenGL::ModelMaterial::sType, false},
      {"OpenGL.ModelMeshVertex", &OpenGL::ModelMeshVertex::sType, false},
      {"OpenGL.ModelMesh", &OpenGL::ModelMesh::sType, false},
      {"OpenGL.ModelAnimation", &OpenGL::ModelAnimation::sType, false},
      {"OpenGL.ModelNodeAnimationKeyVector3", &OpenGL::ModelNodeAnimationKeyVector3::sType, false},
      {"OpenGL.ModelNodeAnimationKeyVector4", &OpenGL::ModelNodeAnimationKeyVector4::sType, false},
      {"OpenGL.ModelNodeAnimation", &OpenGL::ModelNodeAnimation::sType, false},
      {"OpenGL.ModelNode", &OpenGL::ModelNode::sType, false},
      {"OpenGL.RFModel", &OpenGL::RFModel::sType, true},
      {"OpenGL.FreeTypeFontGlyph", &OpenGL::FreeTypeFontGlyph::sType, false},
      {"OpenGL.RFFreeTypeFont", &OpenGL::RFFreeTypeFont::sType, true},
      {"OpenGL.FontGlyph", &OpenGL::FontGlyph::sType, false},
      {"OpenGL.RFFont", &OpenGL::RFFont::sType, true},
      {"OpenGL.ShaderData", &OpenGL::ShaderData::sType, true},
      {"OpenGL.ResourceShaderParametersMetadata", &OpenGL::ResourceShaderParametersMetadata::sType, true},
      {"OpenGL.Shader", &OpenGL::Shader::sType, true, true},
      {"OpenGL.ShaderVariable", &OpenGL::ShaderVariable::sType, false},
      {"OpenGL.RFShader", &OpenGL::RFShader::sType, true},
      {"OpenGL.RFTexture", &OpenGL::RFTexture::sType, true},
      {"OpenGL.Surface", &OpenGL::Surface::sType, true},
      {"OpenGL.RenderContext", &OpenGL::RenderContext::sType, true},
      {"OpenGL.HitTestResult", &HitTestResult::sType, false},
      {"OpenGL.RendererWindow", &RendererWindow::sType, true},
      {"OpenGL.Renderer", &OpenGL::Renderer::sType, true},
  };
  return sClasses;
}

// Type registration over the runtime's Root and GUI descriptions and an
// OpenGL description given as text.
class OpenGLTypeRegistration : public testing::Test {
 protected:
  // The launch mode is static state, and the launch-mode test leaves it at Process, so it is put
  // back to Client here. gAPI is cleared because it would otherwise point at the deleted API.
  void TearDown() override {
    delete mAPI;
    TAV::gAPI = nullptr;
    Root::SystemInfo::Set_LaunchMode(Root::Enum_SystemLaunchMode::E_Client);
  }
  // Makes a new API from the three descriptions, Root and GUI first, and publishes it as gAPI
  // before anything is added. The OpenGL part is the text itself, not a file name, which lets a
  // test pass in an edited description. It returns void because ASSERT_FALSE needs a void
  // function.
  void Build(const std::string& opengl) {
    // Null before the first call, where the delete does nothing; on a second call in one test it
    // drops the earlier tree.
    delete mAPI;
    mAPI = new TAV::API();
    TAV::gAPI = mAPI;
    for (const std::string& text : {File("Root.xml"), File("GUI.xml"), opengl}) {
      TAV::SerialXMLRead reader;
      reader.Parse(text);
      ASSERT_FALSE(reader.HasError()) << reader.GetError();
      mAPI->AddDescription(&reader);
    }
    // Runs once, from the root, after the last description is in, so the three are spawned as one
    // tree.
    mAPI->Spawn(mAPI->GetRootNode());
  }
  static std::string File(const char* name) { return TAV::ReadFile(String(TAV_API_DIR) + "/" + name); }
  // Owned by the fixture and null until Build has run, so a test calls Build before it looks up a
  // node.
  TAV::API* mAPI = nullptr;
};

TEST_F(OpenGLTypeRegistration, TheRuntimesDescriptionRegistersEveryClassSilently) {
  Build(File("OpenGL.xml"));
  // Opened after Build, so that what is counted comes from the registration and not from reading
  // the descriptions.
  LogCapture log;
  OpenGL::Preregister();
  EXPECT_EQ(log.Count(), 0u) << testing::PrintToString(log.Messages());
  std::vector<std::string> rows, expected;
  for (const TAV::ClassRow& row : OpenGL::TypeRows()) rows.push_back(row.name);
  for (const OpenGLClass& c : OpenGLClasses()) {
    expected.push_back(c.name);
    // Two empty pointers would compare equal as well; it is the silent log above that shows the
    // nodes are there, since a missing one is reported.
    EXPECT_EQ(c.type->lock(), mAPI->Find(c.name)) << c.name;
  }
  EXPECT_EQ(rows, expected);
}

// Every OpenGL name is reported when its node is missing, whatever the
// launch mode (only "Editor." names are exempt, and only in Client mode).
TEST_F(OpenGLTypeRegistration, AMissingConfigIsReportedOnceInEveryLaunchModeAndTheOthersRegister) {
  // Cuts the whole Config element out of the text, closing tag included. With the element starting
  // at 10 and the 8-character closing tag found at 50, the length is 50 + 8 - 10 = 48. The first
  // closing tag ends the element as long as Config holds no nested class.
  std::string description = File("OpenGL.xml");
  const size_t begin = description.find("<class Name=\"Config\"");
  // Stops the test here if the tag is spelled otherwise: erase with npos as its position would
  // throw.
  ASSERT_NE(begin, std::string::npos);
  const std::string end = "</class>";
  description.erase(begin, description.find(end, begin) + end.size() - begin);
  Build(description);
  ASSERT_FALSE(mAPI->Find("OpenGL.Config"));
  // The tree is built once and Preregister runs over it five times, so registration has to be
  // repeatable and has to report the missing class anew on each run.
  for (const char* mode : {"Client", "Server", "Master", "Slave", "Process"}) {
    SCOPED_TRACE(mode);
    // The mode's position in the name array is taken as its enumeration value, so the names must
    // stand in the order of the values.
    Root::SystemInfo::Set_LaunchMode(static_cast<Root::Enum_SystemLaunchMode>(
        TAV::ArrayIndexOf(Root::EnumNames_SystemLaunchMode, mode)));
    LogCapture log;
    OpenGL::Preregister();
    // The whole list is compared, so a second message fails the test just as a missing one does.
    // The capture is made inside the loop, which keeps one mode's report out of the next mode's
    // count.
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Could not register type."});
    EXPECT_EQ(log.Entries().at(0).Level, TAV::Level::Error);
    // An sType counts as expired when it was never set and also when its node has gone, so
    // Config's must hold nothing usable while the others are bound.
    for (const OpenGLClass& c : OpenGLClasses())
      EXPECT_EQ(c.type->expired(), c.name == "OpenGL.Config") << c.name;
  }
}

using OpenGLScheme = OpenGLAPI;
using OpenGLSchemeDeathTest = OpenGLAPI;

TEST_F(OpenGLScheme, ObjectNodesHoldFourCallbacksAndRecordNodesThree) {
  for (const OpenGLClass& c : OpenGLClasses()) {
    SCOPED_TRACE(c.name);
    TAV::StrongPtr<Root::APINode> node = Node(c.name);
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->m_TypeConstruct && node->m_TypeEqual && node->m_TypeSerialize);
    // Cast to bool so that the presence of the callback is compared. This is the fourth callback,
    // beside the three checked above for both kinds; the URI resolver comes on top of them for
    // Shader.
    EXPECT_EQ(static_cast<bool>(node->m_TypeNew), c.object);
    EXPECT_EQ(static_cast<bool>(node->m_TypeFindURI), c.findsURI);
  }
}

// A render window that records its hooks, made and cloned by the scheme.
class HookedWindow : public TAV::ApiObject<HookedWindow, RendererWindow> {
 public:
  // Notes whether the object can already observe itself. The text ending in "unowned" would show
  // that the hook ran before a strong pointer owned the object.
  void Constructor() { Calls().push_back(mWeakThis.expired() ? "Constructor unowned" : "Constructor"); }
  void PostInit() {
    // The base hook runs first, so the entry is noted once RendererWindow's own part is done.
    RendererWindow::PostInit();
    Calls().push_back(mWeakThis.expired() ? "PostInit unowned" : "PostInit");
  }
  // Static, because the hooks run inside Func__New and Func__Clone, before the test holds an
  // object it could ask. The list outlives the objects, so the test clears it before each step it
  // checks.
  static std::vector<std::string>& Calls() {
    static std::vector<std::string> sCalls;
    return sCalls;
  }
};

TEST_F(OpenGLScheme, ANewObjectRunsConstructorThenPostInitAndACloneOnlyPostInit) {
  HookedWindow::Calls().clear();
  TAV::StrongPtr<HookedWindow> made = HookedWindow::Func__New();
  EXPECT_EQ(HookedWindow::Calls(), (std::vector<std::string>{"Constructor", "PostInit"}));
  HookedWindow::Calls().clear();
  TAV::StrongPtr<HookedWindow> clone = made->Func__Clone();
  ASSERT_TRUE(clone);
  EXPECT_NE(clone, made);
  // The single entry shows that cloning passes Constructor by and still runs PostInit, with the
  // clone already owned.
  EXPECT_EQ(HookedWindow::Calls(), std::vector<std::string>{"PostInit"});

  // Through the class node: a window owned once, observing itself.
  TAV::StrongPtr<TAV::Abstract> window = Node("OpenGL.RendererWindow")->Func_New();
  ASSERT_TRUE(window);
  EXPECT_EQ(window->GetType(false).lock(), RendererWindow::sType.lock());
  // The window's reference to itself is weak and does not count. A strong one would make this 2
  // and keep the window alive for good.
  EXPECT_EQ(window.use_count(), 1);
  EXPECT_EQ(window->mWeakThis.lock(), window);
}

TEST_F(OpenGLScheme, TheConstructCallbacksCopyIsUnownedAndEqual) {
  for (const OpenGLClass& c : OpenGLClasses()) {
    if (!c.object) continue;
    SCOPED_TRACE(c.name);
    TAV::StrongPtr<Root::APINode> node = Node(c.name);
    TAV::StrongPtr<TAV::Abstract> source = node->Func_New();
    ASSERT_TRUE(source);
    // Given a source, the callback makes a copy; given null, as for the record below, it makes a
    // default value. What comes back is a raw pointer, here cast to the common base of the
    // objects.
    auto* copy = static_cast<TAV::Abstract*>(node->m_TypeConstruct(source.Ptr()));
    ASSERT_TRUE(copy);
    // A copied self-reference would lock to the source, so the copy's has to be empty.
    EXPECT_TRUE(copy->mWeakThis.expired());
    EXPECT_EQ(copy->GetType(false).lock(), node);
    EXPECT_TRUE(node->m_TypeEqual(copy, source.Ptr()));
    // No strong pointer owns the copy, so it is given back to the node's own destroy callback.
    node->m_TypeDestroy(copy);
  }
  // A record's default is its own: colour 0, not a colour's white.
  TAV::StrongPtr<Root::APINode> record = Node("OpenGL.HitTestResult");
  auto* made = static_cast<HitTestResult*>(record->m_TypeConstruct(nullptr));
  ASSERT_TRUE(made);
  EXPECT_EQ(made->m_Color, 0);
  const HitTestResult fresh;
  EXPECT_TRUE(record->m_TypeEqual(made, &fresh));
  record->m_TypeDestroy(made);
}

TEST_F(OpenGLSchemeDeathTest, AnEmptyPointerNamesItsRegisteredClassOrNone) {
  // With no object to ask, the name in the message can come from the pointer's static type alone.
  // EXPECT_DEATH runs its statement in a child process, which lets the test go on afterwards.
  const TAV::StrongPtr<RendererWindow> empty;
  EXPECT_DEATH(empty->m_Rendered = true, "\\[Fatal\\] Unexpected null pointer of type: OpenGL\\.RendererWindow");
  const TAV::StrongPtr<OpenGL::Renderer> noRenderer;
  EXPECT_DEATH(noRenderer->Func_ChangeZBias(0), "\\[Fatal\\] Unexpected null pointer of type: OpenGL\\.Renderer");
  // Emptied outside EXPECT_DEATH, because a change made in the child process would be lost with
  // it.
  RendererWindow::sType.reset();
  EXPECT_DEATH(empty->m_Rendered = true, "\\[Fatal\\] Unexpected null pointer of unknown type\\.");
  // Binds the static again, which would otherwise stay empty for what runs later in this process.
  OpenGL::Preregister();
}

// The array members of HitTestResults over results told apart by their tags.
TEST_F(OpenGLScheme, TheHitTestResultsMembersCheckTheirIndicesAndFindTheFirstEqualEntry) {
  // Entries made here differ in nothing but their tag, so two with the same tag are equal and the
  // searches by value can be followed in the tags.
  auto result = [](int tag) {
    HitTestResult entry;
    entry.m_Tag = tag;
    return entry;
  };
  struct Case {
    const char* what;
    std::vector<int> tags;
    std::function<void(RendererWindow&)> change;
    std::vector<int> after;
    std::vector<std::string> messages;
  };
  const std::string invalid = "Invalid 'OpenGL::HitTestResult' array ";
  // Index -1 is reported as 4294967295, which is 2^32 - 1: the index is read as unsigned. Reads
  // and removals out of range leave the array as it was, whereas an insert past the size is
  // reported and then appended. An insert or removal by value that finds no match does nothing and
  // logs nothing.
  const Case cases[] = {
      {"get at the size", {1, 2, 3}, [](RendererWindow& w) { EXPECT_EQ(w.Func__GetAt_HitTestResults(3).m_Tag, 0); },
       {1, 2, 3}, {invalid + "index: 3, size: 3"}},
      {"get at -1", {1, 2, 3}, [](RendererWindow& w) { w.Func__GetAt_HitTestResults(-1); }, {1, 2, 3},
       {invalid + "index: 4294967295, size: 3"}},
      {"get the last", {1, 2, 3}, [](RendererWindow& w) { EXPECT_EQ(w.Func__GetAt_HitTestResults(2).m_Tag, 3); },
       {1, 2, 3}, {}},
      {"insert at the size", {1, 2}, [&](RendererWindow& w) { w.Func__InsertAt_HitTestResults(2, result(9)); },
       {1, 2, 9}, {}},
      {"insert past the size", {1, 2}, [&](RendererWindow& w) { w.Func__InsertAt_HitTestResults(3, result(9)); },
       {1, 2, 9}, {invalid + "insert index: 3, size: 2"}},
      {"remove from none", {}, [](RendererWindow& w) { w.Func__RemoveAt_HitTestResults(0); }, {},
       {invalid + "remove index: 0, size: 0"}},
      {"insert before the first equal", {1, 2, 1},
       [&](RendererWindow& w) { w.Func__Insert_HitTestResults(result(1), result(9)); }, {9, 1, 2, 1}, {}},
      {"insert before none", {1, 2}, [&](RendererWindow& w) { w.Func__Insert_HitTestResults(result(7), result(9)); },
       {1, 2}, {}},
      {"remove the first equal", {1, 2, 1}, [&](RendererWindow& w) { w.Func__Remove_HitTestResults(result(1)); },
       {2, 1}, {}},
      {"clear", {1, 2}, [](RendererWindow& w) { w.Func__Clear_HitTestResults(); }, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TAV::StrongPtr<RendererWindow> window = RendererWindow::Func__New();
    // Filled before the capture is opened, so the messages compared below belong to the change.
    for (int tag : c.tags) window->Func__Add_HitTestResults(result(tag));
    LogCapture log;
    c.change(*window);
    std::vector<int> after;
    for (const HitTestResult& entry : window->m_HitTestResults) after.push_back(entry.m_Tag);
    EXPECT_EQ(after, c.after);
    EXPECT_EQ(window->Func__Size_HitTestResults(), static_cast<int>(c.after.size()));
    EXPECT_EQ(log.Messages(), c.messages);
  }
}

// The generator over the OpenGL description stores and compares what the
// rows do, in the same order.
TEST_F(OpenGLScheme, TheRowsAgreeWithTheGenerator) {
  const std::vector<GeneratedNames> generated =
      GenerateNames(Node("OpenGL"), {"OpenGL::Config", "OpenGL::HitTestResult", "OpenGL::RendererWindow",
                                     "OpenGL::Renderer", "OpenGL::ShaderVariable", "OpenGL::Shader",
                                     "OpenGL::RFShader", "OpenGL::RFTexture", "OpenGL::Surface"});
  // This list, the class names above and the compared list below are matched by position. A class
  // added to one needs the same place in the other two.
  const std::vector<std::vector<std::string>> stored = {{TAV_STORED_NAMES(OPENGL_CONFIG_MEMBERS)},
                                                        {TAV_STORED_NAMES(OPENGL_HIT_TEST_RESULT_MEMBERS)},
                                                        {TAV_STORED_NAMES(OPENGL_RENDERER_WINDOW_MEMBERS)},
                                                        {TAV_STORED_NAMES(OPENGL_RENDERER_MEMBERS)},
                                                        {TAV_STORED_NAMES(OPENGL_SHADER_VARIABLE_MEMBERS)},
                                                        {TAV_STORED_NAMES(OPENGL_SHADER_MEMBERS)},
                                                        {TAV_STORED_NAMES(OPENGL_RF_SHADER_MEMBERS)},

                                                        {TAV_STORED_NAMES(OPENGL_RF_TEXTURE_MEMBERS)},
                                                        {TAV_STORED_NAMES(OPENGL_SURFACE_MEMBERS)}};
  // Not const, because two entries without a property in the description are taken out before the
  // comparison.
  std::vector<std::vector<std::string>> compared = {{TAV_COMPARED_NAMES(OPENGL_CONFIG_MEMBERS)},
                                                    {TAV_COMPARED_NAMES(OPENGL_HIT_TEST_RESULT_MEMBERS)},
                                                    {TAV_COMPARED_NAMES(OPENGL_RENDERER_WINDOW_MEMBERS)},
                                                    {TAV_COMPARED_NAMES(OPENGL_RENDERER_MEMBERS)},
                                                    {TAV_COMPARED_NAMES(OPENGL_SHADER_VARIABLE_MEMBERS)},
                                                    {TAV_COMPARED_NAMES(OPENGL_SHADER_MEMBERS)},
                                                    {TAV_COMPARED_NAMES(OPENGL_RF_SHADER_MEMBERS)},

                                                    {TAV_COMPARED_NAMES(OPENGL_RF_TEXTURE_MEMBERS)},
                                                    {TAV_COMPARED_NAMES(OPENGL_SURFACE_MEMBERS)}};
  // The window's context is native only: compared, but no property.
  ASSERT_EQ(compared[2].front(), "Handle");
  compared[2].erase(compared[2].begin());
  // So is the program format's uniform map. (The shader metadata is left
  // out: its parent shader is read from the parent, never written and not
  // compared, which the description does not say.)
  ASSERT_EQ(compared[6][3], "UniformMap");
  // Index 6 is OpenGL::RFShader in the list of names. The ASSERT before each erase makes sure that
  // the entry removed is the one meant, should the member order change.
  compared[6].erase(compared[6].begin() + 3);
  std::vector<std::string> differences;
  for (size_t i = 0; i < generated.size(); ++i) {
    EXPECT_TRUE(generated[i].found) << i;
    // The label carries the class's position, so a line starting with "6 stored" concerns
    // RFShader. Differences are gathered over all classes and shown together at the end.
    for (const std::string& line : NameDifferences(std::to_string(i) + " stored", stored[i], generated[i].stored))
      differences.push_back(line);
    for (const std::string& line : NameDifferences(std::to_string(i) + " compared", compared[i], generated[i].compared))
      differences.push_back(line);
  }
  EXPECT_TRUE(differences.empty()) << testing::PrintToString(differences);
}

}  // namespace
}  // namespace tavtest
