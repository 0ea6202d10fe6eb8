// Shader resources on the registry of the Root, GUI and OpenGL descriptions,
// without GL: the texts a program is compiled from (defines, the
// permutation key, the compile message, variable types), the shader
// records, and the permutations a shader keeps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OpenGLFixture.h"
#include "base/Log.h"
#include "base/serial/SerialXML.h"
#include "kit/LogCapture.h"
#include "model/script/Script.h"
#include "plugins/opengl/shader/Shader.h"

namespace tavtest {
namespace {

using OpenGL::ResourceShaderParametersMetadata;
using OpenGL::RFShader;
using OpenGL::Shader;
using OpenGL::ShaderData;
using OpenGL::ShaderVariable;

// Builds define maps, metadata records and scripts by hand, passes them to the shader classes, and
// compares the resulting strings, pointers and log messages. The text tests call the RFShader
// functions directly on metadata, while the permutation tests start from a root shader and follow
// its sub-resources through its internal format. A permutation is a shader whose metadata holds
// its full define set and whose parent link leads back to the shader that was asked. The fixture's
// RootShader has to apply the defaults first, because permutations are kept on the internal
// format.
Root::MapSymbolVariant ShaderDefines(const std::vector<std::pair<const char*, Root::Variant>>& entries) {
  Root::MapSymbolVariant map;
  for (const auto& [name, value] : entries) map.Func_Set(TAV::Symbol(name), value);
  return map;
}

// Fills m_Defines only and leaves m_SearchDefines empty, so the texts and keys checked with it
// come from the full define set.
TAV::StrongPtr<ResourceShaderParametersMetadata> ShaderMetadata(const Root::MapSymbolVariant& defines) {
  TAV::StrongPtr<ResourceShaderParametersMetadata> metadata = ResourceShaderParametersMetadata::Func__New();
  metadata->m_Defines = defines;
  return metadata;
}

// Each call makes a new script, so two scripts with equal code still differ by pointer, which the
// CopyEvents test relies on.
TAV::StrongPtr<Root::Script> GLSLScript(const String& code) {
  return Root::Script::NewScript(Root::Enum_ScriptLanguage::E_GLSL, nullptr, code);
}

class Shaders : public OpenGLAPI {
 protected:
  // A root shader with its shader data and internal format.
  static TAV::StrongPtr<Shader> RootShader() {
    // A shader fresh from Func__New has no internal format, and Func_Permutate then answers null
    // with a warning. Func_ApplyDefault supplies both the format and the shader data that the
    // tests read through Get_RFInternal and Get_Object.
    TAV::StrongPtr<Shader> shader = Shader::Func__New();
    shader->Func_ApplyDefault();
    return shader;
  }
};

// The three defines take three paths: true becomes a bare #define line, false leaves no trace, and
// a value replaces its name in the text. So lights[GFX_LIGHT_COUNT] with 4 becomes lights[4], and
// no #define line is written for the count.
TEST_F(Shaders, DefinesEnterTheTextAfterTheVersionLine) {
  const String stage = "#version 120\nuniform vec3 lights[GFX_LIGHT_COUNT];\n";
  // GLSL lets only comments and white space come before #version, so the defines go in after the
  // first line feed. A text without a line feed gets them at its very start.
  const struct {
    const char* name;
    Root::Variant count;
    String text;
    String expected;
  } cases[] = {
      {"count as a number", Root::Variant(4), stage,
       "#version 120\n#define GFX_TEXTURE\nuniform vec3 lights[4];\n"},
      {"count as text", Root::Variant("4"), stage, "#version 120\n#define GFX_TEXTURE\nuniform vec3 lights[4];\n"},
      {"no line feed", Root::Variant(4), "lights[GFX_LIGHT_COUNT]", "#define GFX_TEXTURE\nlights[4]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto metadata = ShaderMetadata(
        ShaderDefines({{"GFX_TEXTURE", Root::Variant(true)}, {"GFX_FOG", Root::Variant(false)}, {"GFX_LIGHT_COUNT", c.count}}));
    EXPECT_EQ(RFShader::ApplyDefines(metadata.Ptr(), c.text), c.expected);
  }
}

TEST_F(Shaders, ThePermutationKeyJoinsTheDefinesInTheMapsOrder) {
  // A value given as text appears without quotes in the key, as name=value.
  EXPECT_EQ(RFShader::PermutationKey(ShaderMetadata(ShaderDefines({{"GFX_LIGHT_COUNT", Root::Variant("4")}})).Ptr()),
            "GFX_LIGHT_COUNT=4");
  const auto two = ShaderMetadata(ShaderDefines({{"A", Root::Variant("1")}, {"B", Root::Variant(2)}}));
  String expected;
  // The expected key is built by walking the same map, so the test fixes the separators and the
  // agreement with the map's order, but not which of A and B comes first.
  for (const auto& [name, value] : two->m_Defines.mMap)
    expected += (expected.empty() ? "" : ",") + name.Get_Text() + "=" + value.Get_String();
  EXPECT_EQ(RFShader::PermutationKey(two.Ptr()), expected);
  // Either order, A=1,B=2 or B=2,A=1, has 7 characters. This keeps an empty map from passing as
  // two equal empty strings.
  EXPECT_EQ(expected.size(), 7u);
  // An empty define set and missing metadata share the empty key.
  EXPECT_EQ(RFShader::PermutationKey(ShaderMetadata({}).Ptr()), "");
  EXPECT_EQ(RFShader::PermutationKey(nullptr), "");
}

TEST_F(Shaders, VariableTypesComeFromTheTableAndOthersAreOneByte) {
  const struct {
    uint32_t gl;
    OpenGL::Enum_Type type;
    int components;
    // True where the code is not in the table: the variable then becomes one BYTE component and an
    // Error names it.
    bool reported;
  } cases[] = {
      {0x8B51, OpenGL::Enum_Type::E_FLOAT, 3, false}, {0x8B5C, OpenGL::Enum_Type::E_FLOAT, 16, false},
      {0x8B5E, OpenGL::Enum_Type::E_INT, 1, false},   {0x8363, OpenGL::Enum_Type::E_UNSIGNED_SHORT_5_6_5, 1, false},
      {0x8B56, OpenGL::Enum_Type::E_BYTE, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gl);
    LogCapture log;
    ShaderVariable variable;
    variable.m_Name = "flag";
    // Starts from a type other than BYTE, so the fallback has to write the type and cannot pass by
    // leaving the field alone.
    variable.m_Type = OpenGL::Enum_Type::E_INT;
    RFShader::SetVariableType(variable, c.gl);
    EXPECT_EQ(variable.m_Type, c.type);
    EXPECT_EQ(variable.m_Components, c.components);
    // Checked in both directions: the known codes must not log this message, and the unknown one
    // must log it with the variable's name and the code in lower-case hex.
    EXPECT_EQ(log.Has(TAV::Level::Error, "Unknown attribute/uniform type for 'flag': 0x8b56"), c.reported);
  }
}

TEST_F(Shaders, AShaderVariableStoresItsDefaultsAndComparesItsName) {
  ShaderVariable variable;
  TAV::SerialXMLWrite xml;
  // The attributes looked for below hold a new variable's default values, so defaults must be
  // written out.
  xml.mOmitDefaults = false;
  xml.SerializeStructMember("Variable", &variable, ShaderVariable::sType.lock());
  const String text = xml.GetText();
  for (const char* part : {"Index=\"0\"", "Size=\"0\"", "Type=\"BYTE\"", "Components=\"0\""})
    EXPECT_NE(text.find(part), String::npos) << part << ": " << text;
  ShaderVariable other = variable;
  EXPECT_EQ(other, variable);
  // Changing the name alone is enough to make two variables unequal.
  other.m_Name = "inPosition";
  EXPECT_NE(other, variable);
}

TEST_F(Shaders, CopyEventsGivesACopyItsOwnScriptsWhileAssignmentSharesThem) {
  TAV::StrongPtr<ShaderData> data = ShaderData::Func__New();
  data->evt_ProgramVertex = GLSLScript("void main() {}");
  data->evt_ProgramFragment = GLSLScript("void main() { gl_FragColor = vec4(1.0); }");
  TAV::StrongPtr<ShaderData> copy = ShaderData::Func__New();
  *copy = *data;
  // Assignment copies the script pointers, so until CopyEvents runs both records refer to the same
  // two scripts.
  EXPECT_EQ(copy->evt_ProgramVertex.Ptr(), data->evt_ProgramVertex.Ptr());
  EXPECT_EQ(copy->evt_ProgramFragment.Ptr(), data->evt_ProgramFragment.Ptr());
  copy->CopyEvents();
  // The pairs hold strong pointers taken after CopyEvents, so mine is the copy's new script and
  // theirs the original's.
  for (const auto& [mine, theirs] : {std::pair{copy->evt_ProgramVertex, data->evt_ProgramVertex},
                                     std::pair{copy->evt_ProgramFragment, data->evt_ProgramFragment}}) {
    ASSERT_TRUE(mine);
    EXPECT_NE(mine.Ptr(), theirs.Ptr());
    EXPECT_EQ(mine->m_Code, theirs->m_Code);
  }
  // An unset event stays unset.
  TAV::StrongPtr<ShaderData> bare = ShaderData::Func__New();
  // CopyEvents has to accept empty script slots, since a new ShaderData has none set.
  bare->CopyEvents();
  EXPECT_FALSE(bare->evt_ProgramVertex);
  // The scripts are not compared.
  copy->evt_ProgramFragment = GLSLScript("other");
  // The fragment scripts now differ in both pointer and code, yet the records still compare equal.
  EXPECT_TRUE(*copy == *data);
}

// The reader's mParenting flag decides whether the parent is touched at all. With it off, the
// shader set beforehand stays; with it on, the link is taken from mParent, and a parent that is
// not a shader clears it.
TEST_F(Shaders, MetadataTakesItsParentShaderOnlyWhileParentedAndStoresItsMaps) {
  const TAV::StrongPtr<Shader> shader = RootShader();
  TAV::StrongPtr<ResourceShaderParametersMetadata> metadata = ResourceShaderParametersMetadata::Func__New();
  metadata->m_SearchDefines.Func_Set(TAV::Symbol("GFX_FOG"), Root::Variant(true));
  TAV::SerialXMLWrite xml;
  xml.mOmitDefaults = true;
  metadata->Serialize(&xml);
  const String text = xml.GetText();
  EXPECT_EQ(text.find("ParentShader"), String::npos) << text;

  const struct {
    const char* name;
    bool parenting;
    bool shaderParent;
    // Whether m_ParentShader still leads to the shader after the read.
    bool kept;
  } cases[] = {{"outside a parenting pass", false, false, true},
               {"parented under another class", true, false, false},
               {"parented under a shader", true, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TAV::StrongPtr<ResourceShaderParametersMetadata> read = ResourceShaderParametersMetadata::Func__New();
    // Set before the read, so that a cleared link can be told from one that was never set.
    read->m_ParentShader = shader;
    read->m_SearchDefines.Func_Set(TAV::Symbol("X"), Root::Variant(1));
    TAV::SerialXMLRead reader;
    reader.Parse("<Object/>");
    reader.mParenting = c.parenting;
    // Both branches are cast to the common base because the conditional operator needs a single
    // type.
    reader.mParent = c.shaderParent ? TAV::StrongPtr<TAV::Abstract>(shader)
                                    : TAV::StrongPtr<TAV::Abstract>(ShaderData::Func__New());
    read->Serialize(&reader);
    // The parent link is weak, so it is locked for the comparison; a cleared link locks to null.
    EXPECT_EQ(read->m_ParentShader.lock().Ptr(), c.kept ? shader.Ptr() : nullptr);
  }
  // Equal maps make equal metadata, whatever their shaders.
  TAV::StrongPtr<ResourceShaderParametersMetadata> other = ResourceShaderParametersMetadata::Func__New();
  other->m_SearchDefines = metadata->m_SearchDefines;
  other->m_ParentShader = shader;
  // Here one record has a parent shader and the other has none, and they still compare equal.
  EXPECT_TRUE(*other == *metadata);
}

TEST_F(Shaders, StoredMetadataWithoutSearchDefinesReadsBackEmpty) {
  TAV::StrongPtr<ResourceShaderParametersMetadata> read = ResourceShaderParametersMetadata::Func__New();
  TAV::SerialXMLRead reader;
  reader.Parse("<Object/>");
  read->Serialize(&reader);
  // Maps absent from the stored object read back as empty maps.
  EXPECT_EQ(read->m_SearchDefines.Get_Size(), 0);
  EXPECT_EQ(read->m_Defines.Get_Size(), 0);
}

TEST_F(Shaders, AnEmptySetAnswersTheShaderItself) {
  const TAV::StrongPtr<Shader> shader = RootShader();
  EXPECT_EQ(shader->Func_Permutate({}).Ptr(), shader.Ptr());
  // Asking with no defines must not add a child to the shader either.
  EXPECT_EQ(shader->Get_RFInternal().lock()->m_SubResources.size(), 0);
}

TEST_F(Shaders, EqualSetsFindOnePermutationAndAnotherValueMakesASecond) {
  const TAV::StrongPtr<Shader> shader = RootShader();
  const auto first = shader->Func_Permutate(ShaderDefines({{"A", Root::Variant(true)}, {"B", Root::Variant(2)}}));
  // The same two defines inserted in the opposite order must find the first permutation, so the
  // lookup goes by content and not by insertion order.
  const auto again = shader->Func_Permutate(ShaderDefines({{"B", Root::Variant(2)}, {"A", Root::Variant(true)}}));
  const auto other = shader->Func_Permutate(ShaderDefines({{"A", Root::Variant(true)}, {"B", Root::Variant(3)}}));
  ASSERT_TRUE(first);
  EXPECT_EQ(again.Ptr(), first.Ptr());
  ASSERT_TRUE(other);
  EXPECT_NE(other.Ptr(), first.Ptr());
  // Three requests leave two children: one for B=2, found twice, and one for B=3.
  EXPECT_EQ(shader->Get_RFInternal().lock()->m_SubResources.size(), 2);
  EXPECT_EQ(first->m_ParentResource.lock().Ptr(), shader.Ptr());
  // m_Metadata can hold objects of other classes, so the cast has to be checked before its fields
  // are read.
  const auto* metadata = dynamic_cast<ResourceShaderParametersMetadata*>(first->m_Metadata.Ptr());
  ASSERT_TRUE(metadata);
  EXPECT_EQ(metadata->m_ParentShader.lock().Ptr(), shader.Ptr());
  EXPECT_EQ(metadata->m_Defines.Get_Size(), 2);
}

// Defines add up along the chain: the textured shader asked for fog yields a child with both
// defines in m_Defines, while m_SearchDefines keeps only the fog that was asked for.
TEST_F(Shaders, APermutationAskedForMoreFindsItUnderItselfWithTheCombinedSet) {
  const TAV::StrongPtr<Shader> root = RootShader();
  const auto textured = root->Func_Permutate(ShaderDefines({{"GFX_TEXTURE", Root::Variant(true)}}));
  ASSERT_TRUE(textured);
  const auto foggy = textured->Func_Permutate(ShaderDefines({{"GFX_FOG", Root::Variant(true)}}));
  ASSERT_TRUE(foggy);
  EXPECT_EQ(foggy->m_ParentResource.lock().Ptr(), textured.Ptr());
  const auto* metadata = dynamic_cast<ResourceShaderParametersMetadata*>(foggy->m_Metadata.Ptr());
  ASSERT_TRUE(metadata);
  EXPECT_EQ(metadata->m_Defines, ShaderDefines({{"GFX_TEXTURE", Root::Variant(true)}, {"GFX_FOG", Root::Variant(true)}}));
  EXPECT_EQ(metadata->m_SearchDefines, ShaderDefines({{"GFX_FOG", Root::Variant(true)}}));
  // The root gained the combined set as well; asked again, the same child.
  EXPECT_EQ(root->Get_RFInternal().lock()->m_SubResources.size(), 2);
  EXPECT_EQ(textured->Func_Permutate(ShaderDefines({{"GFX_FOG", Root::Variant(true)}})).Ptr(), foggy.Ptr());
}

TEST_F(Shaders, ASubResourceWithOtherMetadataIsSkipped) {
  const TAV::StrongPtr<Shader> shader = RootShader();
  TAV::StrongPtr<Shader> stranger = Shader::Func__New();
  stranger->m_Metadata = ShaderData::Func__New();
  // Added before the request, so the search meets a child whose metadata is not shader parameters
  // and must pass over it.
  shader->Get_RFInternal().lock()->Func__Add_SubResources(stranger);
  const auto found = shader->Func_Permutate(ShaderDefines({{"A", Root::Variant(true)}}));
  ASSERT_TRUE(found);
  EXPECT_NE(found.Ptr(), stranger.Ptr());
}

TEST_F(Shaders, WithoutAnInternalFormatNoPermutationIsMade) {
  LogCapture log;
  // Func_ApplyDefault is left out on purpose here, since it would give the shader its internal
  // format.
  const TAV::StrongPtr<Shader> shader = Shader::Func__New();
  EXPECT_FALSE(shader->Func_Permutate(ShaderDefines({{"A", Root::Variant(true)}})));
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Could not permutate shader: no internal format."));
}

// The second argument is the previous answer. Null starts the walk and yields the shader data;
// passing that data back yields null, which ends a loop after one step. A null first argument is
// an Error.
TEST_F(Shaders, GetNextInstanceAnswersTheShaderDataOnce) {
  LogCapture log;
  const TAV::StrongPtr<Shader> shader = RootShader();
  EXPECT_FALSE(shader->Func_GetNextInstance(nullptr, nullptr));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "No shader specified."));
  const auto first = shader->Func_GetNextInstance(shader->Get_Object(), nullptr);
  EXPECT_EQ(first.Ptr(), shader->Get_Object().Ptr());
  EXPECT_FALSE(shader->Func_GetNextInstance(shader->Get_Object(), first));
}

TEST_F(Shaders, AnImportWithoutShaderDataOrWithOtherMetadataIsRefused) {
  const struct {
    const char* name;
    bool data;
    bool otherMetadata;
    const char* warning;
  } cases[] = {{"no shader data", false, false, "Could not import shader: no shader data."},
               {"other metadata", true, true, "Could not import shader: no shader metadata."}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    TAV::StrongPtr<Shader> shader = Shader::Func__New();
    // The second case needs shader data, because without it the import stops at the data check and
    // never reaches the metadata.
    if (c.data) shader->Set_Object(ShaderData::Func__New());
    if (c.otherMetadata) shader->m_Metadata = ShaderData::Func__New();
    TAV::StrongPtr<RFShader> format = RFShader::Func__New();
    format->m_Resource = shader;
    // A refused import returns 0 and leaves the handle at 0.
    EXPECT_EQ(format->Func_Import(Root::RFInternal::Func__New()), 0);
    EXPECT_TRUE(log.Has(TAV::Level::Warning, c.warning));
    EXPECT_EQ(format->m_Handle, 0);
  }
}

}  // namespace
}  // namespace tavtest
