// The OpenGL registration on the runtime's own description files (Root, GUI
// and OpenGL, spawned, the three registrations in start-up's order): the
// table derived from the description against OpenGLRegistrationTable.txt,
// the whole table counted, its edge cases, and where a missing node stops it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/Log.h"
#include "kit/ArityCheck.h"
#include "kit/DescribedAPI.h"
#include "kit/LogCapture.h"
#include "kit/PluginHost.h"
#include "kit/RegistrationTableFile.h"
#include "model/api/APINode.h"
#include "model/stream/StreamVariants.h"
#include "plugins/gui/registration/Registration.h"
#include "plugins/opengl/registration/Registration.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/window/RendererWindow.h"

namespace tavtest {
namespace {

using NodePtr = TAV::StrongPtr<Root::APINode>;
using Registered = Root::Enum_APINodeGeneratedFlags;

// The registry of the runtime's listed description files with Root and GUI
// registered: OpenGL's steps are the test's.
class OpenGLUnregistered : public UnregisteredPlugin {
 protected:
  OpenGLUnregistered()
      : UnregisteredPlugin({{"OpenGL", OpenGL::Preregister, OpenGL::Register}, OpenGL::Registrar},
                           {{{"GUI", GUI::Preregister, GUI::Register}, GUI::Registrar}}) {}
  NodePtr Node(const char* name) {
    NodePtr node = mAPI->Find(name);
    EXPECT_TRUE(node) << name;
    return node;
  }
};
using OpenGLUnregisteredDeathTest = OpenGLUnregistered;

// OpenGL registered as start-up registers it, with what it logged.
class OpenGLRegisteredWhole : public OpenGLUnregistered {
 protected:
  void SetUp() override {
    OpenGLUnregistered::SetUp();
    RegisterWhole();
  }
};

// The table follows the description (OpenGLRegistrationTable.txt): the
// plug-in's start and end, the enumerations, each class's declared members
// then its accessor nodes, the shader's URI resolver before its FindURI, the
// renderer's tick taking its callback maker's function after the renderer's
// last row, and last the namespace's functions.
TEST_F(OpenGLRegisteredWhole, TheRowsFollowFromTheDescriptionByRule) {
  const TAV::RegistrationTable* table = OpenGL::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  EXPECT_EQ(TableLines(*table, *mAPI, [](const TAV::RegistrationRow&) { return std::string("URI OpenGL.Shader"); }),
            ExpectedTableLines("plugins/opengl/OpenGLRegistrationTable.txt"));
  const std::span<const TAV::BindingEntry> entries = OpenGL::Registrar().Entries();
  EXPECT_EQ(ArityProblems(entries), std::vector<std::string>());
  EXPECT_EQ(GeneratedNodeProblems(table->Rows(), entries), std::vector<std::string>());
}

// The namespace and each class in table order: the nodes the table holds
// (declared, and the factories, clones and copies the spawn pass made) and
// the accessor nodes of their properties.
const struct {
  const char* scope;
  size_t held;
  size_t accessors;
} kOpenGLScopes[] = {
    {"OpenGL", 65, 0},
    {"OpenGL.Config", 3, 2},
    {"OpenGL.ModelMaterial", 12, 22},
    {"OpenGL.ModelMeshVertex", 28, 42},
    {"OpenGL.ModelMesh", 11, 73},
    {"OpenGL.ModelAnimation", 3, 4},
    {"OpenGL.ModelNodeAnimationKeyVector3", 3, 4},
    {"OpenGL.ModelNodeAnimationKeyVector4", 3, 4},
    {"OpenGL.ModelNodeAnimation", 4, 39},
    {"OpenGL.ModelNode", 8, 47},
    {"OpenGL.RFModel", 19, 73},
    {"OpenGL.FreeTypeFontGlyph", 4, 6},
    {"OpenGL.RFFreeTypeFont", 12, 15},
    {"OpenGL.FontGlyph", 3, 4},
    {"OpenGL.RFFont", 12, 13},
    {"OpenGL.ShaderData", 5, 0},
    {"OpenGL.ResourceShaderParametersMetadata", 6, 8},
    {"OpenGL.Shader", 21, 6},
    {"OpenGL.ShaderVariable", 6, 10},
    {"OpenGL.RFShader", 43, 86},
    {"OpenGL.RFTexture", 21, 20},
    {"OpenGL.Surface", 9, 12},
    {"OpenGL.RenderContext", 32, 0},
    {"OpenGL.HitTestResult", 5, 6},
    {"OpenGL.RendererWindow", 8, 23},
    {"OpenGL.Renderer", 61, 108},
};

// The whole table: every lookup, flag and store counted from the rows and
// the registry, per class its entries, nothing at Warning or above.
TEST_F(OpenGLRegisteredWhole, TheTableCountsEveryNodeOnce) {
  for (const Root::LogEntry& entry : mEntries) EXPECT_LT(entry.Level, TAV::Level::Warning) << entry.Message;
  const TAV::RegistrationTable* table = OpenGL::Registrar().CurrentTable();
  ASSERT_TRUE(table);
  size_t uriSteps = 0;
  for (const TAV::RegistrationRow& row : table->Rows()) uriSteps += row.step != nullptr;
  const ScopeRows rows = CountRowsByScope(*table);
  const size_t entries = rows.lookups, held = rows.held;
  std::map<std::string, std::pair<size_t, size_t>> scopes = rows.counts;  // held, accessor entries
  EXPECT_EQ(entries, 1034u);
  EXPECT_EQ(held, 407u);
  EXPECT_EQ(entries - held, 627u);
  EXPECT_EQ(uriSteps, 1u);

  // A property's getter is its accessor node's function too; a copy of a
  // base class's virtual member shares the base's wrapper, so wrappers count
  // per class.
  std::set<std::pair<std::string, TAV::ScriptFunction>> distinct;
  size_t resolvers = 0;
  VisitNodesBelow(mAPI->Find("OpenGL"), [&](const NodePtr& node) {
    if (node->m_ScripterFunction) distinct.insert({node->m_Parent.lock()->Func_GetURI(), node->m_ScripterFunction});
    resolvers += node->m_TypeFindURI != nullptr;
  });
  const BoundNodes bound = CountBoundNodes(mAPI->Find("OpenGL"));
  EXPECT_EQ(bound.flagged, 407u);
  EXPECT_EQ(bound.invokers, 36u);
  EXPECT_EQ(bound.functions, 1009u);
  EXPECT_EQ(bound.setters, 196u);
  EXPECT_EQ(bound.flagOnly, 25u);
  EXPECT_EQ(resolvers, 1u);
  EXPECT_EQ(distinct.size(), 816u);
  EXPECT_TRUE(Node("OpenGL.Shader")->m_TypeFindURI);

  std::vector<std::string> listed;
  for (const auto& scope : kOpenGLScopes) {
    SCOPED_TRACE(scope.scope);
    listed.push_back(scope.scope);
    EXPECT_EQ(scopes[scope.scope].first, scope.held);
    EXPECT_EQ(scopes[scope.scope].second, scope.accessors);
  }
  EXPECT_EQ(rows.order, listed);
}

// What the table gives the nodes its edge cases name: the flag and the
// three entry points of each, the property whose getter and setter its
// accessor nodes share, the render context's members without accessor nodes
// of their own, the accessor nodes of a boolean, a read-only property and
// two plain ones, and the tick's callback maker and invoker.
TEST_F(OpenGLRegisteredWhole, TheEdgeCasesHoldTheirEntryPoints) {
  const struct {
    const char* name;
    bool flagged, invoker, function, setter;
  } kCases[] = {
      {"OpenGL.PluginInit", true, true, true, false},
      {"OpenGL.Renderer._Get_ShaderColor", false, false, true, false},
      {"OpenGL.Texture", true, false, false, false},
      {"OpenGL.Renderer.RenderPhase", true, false, false, false},
      {"OpenGL.ShaderData.ProgramVertex", true, false, false, false},
      {"OpenGL.RFTexture._Copy", true, false, false, false},
      {"OpenGL.RenderContext.Translation", true, false, true, true},
      {"OpenGL.RenderContext.TextScaling", true, false, true, true},
      {"OpenGL.RenderContext.Image", true, false, true, false},
      {"OpenGL.Renderer.Tick", true, true, true, false},
      {"OpenGL.ModelMeshVertex._New3", true, true, true, false},
      {"OpenGL.DeleteTextures", true, false, true, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const NodePtr node = Node(c.name);
    ASSERT_TRUE(node);
    EXPECT_EQ(node->Has(Registered::E_registered), c.flagged);
    EXPECT_EQ(node->m_ScripterCaller != nullptr, c.invoker);
    EXPECT_EQ(node->m_ScripterFunction != nullptr, c.function);
    EXPECT_EQ(node->m_ScripterSetter != nullptr, c.setter);
  }
  const NodePtr color = Node("OpenGL.Renderer.ShaderColor");
  EXPECT_EQ(color->m_ScripterFunction, Node("OpenGL.Renderer._Get_ShaderColor")->m_ScripterFunction);
  EXPECT_EQ(color->m_ScripterSetter, Node("OpenGL.Renderer._Set_ShaderColor")->m_ScripterFunction);
  const struct {
    const char* name;
    bool present;
  } kAccessors[] = {
      {"OpenGL.RenderContext._Get_Translation", false}, {"OpenGL.RenderContext._Set_Translation", false},
      {"OpenGL.RenderContext._Get_Rotation", false},    {"OpenGL.RenderContext._Get_Image", false},
      {"OpenGL.Renderer._Branch_CurrentDepth", true},   {"OpenGL.Renderer._Set_CurrentDepth", true},
      {"OpenGL.Renderer._Get_CurrentDepth", false},     {"OpenGL.Renderer._Get_ProjectionInfo", true},
      {"OpenGL.Renderer._Set_ProjectionInfo", false},   {"OpenGL.ModelMesh._Set_Faces", true},
      {"OpenGL.ModelMesh._Size_Faces", false},          {"OpenGL.RFFreeTypeFont._Get_GlyphImages", true},
      {"OpenGL.RFFreeTypeFont._GetAt_GlyphImages", false},
  };
  for (const auto& accessor : kAccessors)
    EXPECT_EQ(static_cast<bool>(mAPI->Find(accessor.name)), accessor.present) << accessor.name;

  // The tick's script function is its callback maker's; its invoker runs
  // the tick of the renderer it is given (which marks each window undrawn).
  const NodePtr tick = Node("OpenGL.Renderer.Tick");
  EXPECT_EQ(tick->m_ScripterFunction, OpenGL::Registrar().Bindings().Offered("OpenGL.Renderer._Callback_Tick").function);
  const TAV::StrongPtr<OpenGL::Renderer> renderer = OpenGL::Renderer::Func__New();
  const TAV::StrongPtr<OpenGL::RendererWindow> window = OpenGL::RendererWindow::Func__New();
  window->m_Rendered = true;
  renderer->m_RendererWindows.push_back(window);
  Root::StreamVariants arguments;
  tick->m_ScripterCaller(arguments, renderer);
  EXPECT_FALSE(window->m_Rendered);
}

// A description without the renderer's Prepare stops at its row (right
// after that of HitTest, the entry before it): the rows before it bound,
// the functions after it not.
TEST_F(OpenGLUnregisteredDeathTest, AMissingMemberStopsAtItsRow) {
  ExpectMissingNodeStops("OpenGL.Renderer.Prepare", "OpenGL.Renderer.HitTest", "OpenGL.CreateTexture");
}

// Without the shader's class its type is not registered, once, and the
// table stops at the class's first member, before the class's URI resolver.
TEST_F(OpenGLUnregisteredDeathTest, AMissingClassIsReportedOnceThenStopsAtItsFirstMember) {
  ExpectMissingClassStops("OpenGL.Shader", "OpenGL.Shader.Permutate");
}

}  // namespace
}  // namespace tavtest
