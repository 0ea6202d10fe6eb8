// The OpenGL classes' members as scripts meet them, one table of cases per
// class: the conversions at their edges (16-bit and 32-bit cuts, floats
// rounded to single precision, enumerations pushed unsigned), the array
// members' insert-before-a-match and remove-a-match, the index errors and
// their fallback elements, the factories' defaults and count messages,
// which values are lent and which are copies, the renderer's lazy matrices
// and its tick callback, and references kept past their array's shrinking.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "OpenGLAPIFixture.h"
#include "engine/lua/LuaValues.h"
#include "engine/lua/NativeCallGuard.h"
#include "kit/FakeFrame.h"
#include "kit/LogCapture.h"
#include "model/callback/Callback.h"
#include "model/system/SystemInfo.h"
#include "plugins/opengl/shader/Shader.h"

namespace tavtest {
namespace {

// A script's chunk, the error it raises (empty for none) and the messages it
// logs, in order.
struct Case {
  // Put into the trace, so that a failure names the case and not just the shared loop.
  const char* what;
  // Written as adjacent literals that the compiler joins, so a piece needs its own trailing space;
  // without it the last word would run into the next piece. A second argument to assert is the
  // value raised on failure, which puts the wrong value into the test's output.
  const char* code;
  // Compared as a whole text. Since a failing assert in the chunk raises an error too, an empty
  // text here also demands that the asserts the chunk reaches hold.
  const char* error;
  // Left out, it demands silence: a case that logs a message it does not list fails.
  std::vector<std::string> logged = {};
};

class OpenGLScriptMembers : public OpenGLHost {
 protected:
  // Runs the chunks in order on the fixture's one script state. They keep their values in locals,
  // so a case does not see what an earlier one made.
  void RunCases(std::initializer_list<Case> cases) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      // One capture for each case, opened before the chunk runs, so messages are not carried over
      // to the next.
      LogCapture log;
      EXPECT_EQ(Try(c.code), c.error);
      EXPECT_EQ(log.Messages(), c.logged);
    }
  }
};

TEST_F(OpenGLScriptMembers, RenderContext) {
  // A wrong number of values raises a script error, while Blit with the right number returns
  // normally and logs that it is not supported. The object before the colon is not counted: Blit
  // with one rectangle reports 1, and the path with its table, colour, 0 and 1 reports 4. A member
  // with optional values names a range in its message, one without them a single number.
  RunCases({
      {"Blit with one rectangle", "OpenGL.RenderContext._New():Blit(Root.Rect(0, 0, 1, 1))",
       "Function 'OpenGL::RenderContext::Blit' expected 2 argument(s), but 1 was provided."},
      {"a path with one value too many",
       "OpenGL.RenderContext._New():DrawPath({}, Root.Color(0, 0, 0, 255), 0, 1)",
       "Function 'OpenGL::RenderContext::DrawPath' expected 2 to 3 arguments, but 4 was provided."},
      {"Blit draws nothing",
       "OpenGL.RenderContext._New():Blit(Root.Rect(0, 0, 1, 1), Root.Rect(0, 0, 1, 1))", "",
       {"OpenGL contexts do not support blitting."}},
  });
}

// The predicates answer with the numbers 1 and 0, so the chunks compare them with ==. In Lua 0
// counts as true, and a bare assert on the result would pass for either answer.
TEST_F(OpenGLScriptMembers, RFTexture) {
  // The same -1 reads back in two ways: a handle stays -1, while the format, an enumeration, is
  // pushed unsigned and becomes 2^32 - 1 = 4294967295. Extra values are ignored by Initialize and
  // Terminate, which take none, but GetPriority checks its count and refuses one value where it
  // needs two.
  RunCases({
      {"filters and handles are stored unchecked; enumerations read back unsigned",
       "local t = OpenGL.RFTexture._New() t.FilteringMag = 7 assert(t.FilteringMag == 7) "
       "t.Handle = -1 assert(t.Handle == -1, t.Handle) "
       "t.Format = -1 assert(t.Format == 4294967295, t.Format)",
       ""},
      {"it imports from the image format and types derived from it only",
       "local t = OpenGL.RFTexture._New() "
       "assert(t:CanImport(GUI.RFImage) == 1) assert(t:CanImport(OpenGL.RFTexture) == 0) "
       "assert(t:CanExport(GUI.RFImage) == 1)",
       ""},
      {"its priority whatever the arguments",
       "local t = OpenGL.RFTexture._New() assert(t:GetPriority(GUI.RFImage, 0) == 1001) "
       "assert(t:GetPriority(OpenGL.RFTexture, 1) == 1001)",
       ""},
      {"no file filters; members without arguments ignore extra ones",
       "local t = OpenGL.RFTexture._New() assert(t.FileFilters == '') t:Initialize(1) t:Terminate(1)", ""},
      {"the priority's count", "OpenGL.RFTexture._New():GetPriority(GUI.RFImage)",
       "Function 'OpenGL::RFTexture::GetPriority' expected 2 argument(s), but 1 was provided."},
  });
}

// The tags are joined into one text, so order and length are checked together. The entries share
// one object, o, and so differ by their tag alone.
TEST_F(OpenGLScriptMembers, ConfigAndRendererWindow) {
  // The list starts as 12; putting z before y gives 132. Removal is given a newly made entry with
  // tag 1, which shows that the match is by value and not by object, and leaves 32. Inserting
  // before x, now gone, changes nothing. Counting from the back, index 0 is the last entry, tag 2.
  RunCases({
      {"the VR flags are stored unchecked",
       "local c = OpenGL.Config._New() assert(c.VRSupport == 3) c.VRSupport = 1 assert(c.VRSupport == 1) "
       "c.VRSupport = 8 assert(c.VRSupport == 8)",
       ""},
      {"hit-test entries: insert before the first equal one, remove the first equal one",
       "local w = OpenGL.RendererWindow._New() local o = OpenGL.Config._New() "
       "local x, y, z = OpenGL.HitTestResult._New2(o, 1), OpenGL.HitTestResult._New2(o, 2), "
       "OpenGL.HitTestResult._New2(o, 3) "
       "w.HitTestResults = {x, y} w:_Insert_HitTestResults(y, z) "
       "local function tags() local s = '' for i = 0, w:_Size_HitTestResults() - 1 do "
       "s = s .. w:_GetAt_HitTestResults(i).Tag end return s end "
       "assert(tags() == '132', tags()) "
       "w:_Remove_HitTestResults(OpenGL.HitTestResult._New2(o, 1)) assert(tags() == '32', tags()) "
       "w:_Insert_HitTestResults(x, z) assert(tags() == '32', tags()) "
       "assert(w:_GetBackAt_HitTestResults(0).Tag == 2)",
       ""},
  });
}

// A shader resource that notes what its ResourceChanged was given.
class NotingShader : public OpenGL::Shader {
 public:
  // Notes the flag first and then runs the real handler, so the shader behaves as it would without
  // the noting.
  void Func_ResourceChanged(const TAV::StrongPtr<Root::Resource>& resource, bool remove) override {
    changes.push_back(remove);
    OpenGL::Shader::Func_ResourceChanged(resource, remove);
  }
  // One entry for each call that reached the object, in order, holding the flag as it arrived
  // after the script's value was converted.
  std::vector<bool> changes;
};

TEST_F(OpenGLScriptMembers, ShaderClasses) {
  // Held here as well as by the script, so the recorded calls can still be read when the chunks
  // are done.
  const TAV::StrongPtr<NotingShader> noting = TAV::NewObject<NotingShader>();
  // Handed over under Shader's own type, so the script calls it as an OpenGL.Shader and the
  // virtual call leads to the override above.
  SetGlobal("noting", noting, OpenGL::Shader::sType.lock());
  // Accessors such as _GetAt_ count from 0 and the tables from 1, so _GetAt_Attributes(0) and
  // Attributes[1] are the same variable. In the weak-reference case the property alone refers to
  // the new shader, so nothing keeps it alive. Garbage is collected twice because Lua frees an
  // object that has a finalizer in the cycle after the one that finalizes it.
  RunCases({
      {"a variable changed through _GetAt_ changes the format's array",
       "local f = OpenGL.RFShader._New() f:_Add_Attributes(OpenGL.ShaderVariable._New()) "
       "f:_GetAt_Attributes(0).Size = 4 f:_GetAt_Attributes(0).Name = 'position' "
       "assert(f.Attributes[1].Size == 4 and f:_GetAt_Attributes(0).Name == 'position')",
       ""},
      {"locations, handles and types are stored as given",
       "local f = OpenGL.RFShader._New() f.UniformBones = -5 f.Handle = 77 assert(f.UniformBones == -5 and "
       "f.Handle == 77) local v = OpenGL.ShaderVariable._New() v.Type = 40 assert(v.Type == 40)",
       ""},
      {"members without arguments ignore extra ones",
       "local f = OpenGL.RFShader._New() assert(f:_Size_Attributes(1) == 0) f:_Clear_Uniforms(1) "
       "assert(f:_Clone(1) ~= f) assert(OpenGL.RFShader._New(1) ~= nil)",
       ""},
      {"FindURI with no value", "OpenGL.Shader.FindURI()",
       "Function 'OpenGL::Shader::FindURI' expected 1 to 3 arguments, but 0 was provided."},
      {"FindURI with four values", "OpenGL.Shader.FindURI('a', null, null, 1)",
       "Function 'OpenGL::Shader::FindURI' expected 1 to 3 arguments, but 4 was provided."},
      // Without a class to make a placeholder of, the lookup answers nothing.
      {"FindURI with the text alone", "assert(OpenGL.Shader.FindURI('Nowhere.Nothing') == null)", "",
       {"Failed assertion: Type"}},
      {"ResourceChanged with the resource alone, then with the flag",
       "noting:ResourceChanged(noting) noting:ResourceChanged(noting, 1)", ""},
      {"ResourceChanged with three values", "noting:ResourceChanged(noting, 1, 1)",
       "Function 'OpenGL::Shader::ResourceChanged' expected 1 to 2 arguments, but 3 was provided."},
      {"the metadata's parent shader is held weakly",
       "local m = OpenGL.ResourceShaderParametersMetadata._New() m.ParentShader = OpenGL.Shader._New() "
       "collectgarbage() collectgarbage() assert(m.ParentShader == null)",
       ""},
  });
  // Two entries from three calls: the flag left out arrives as false, 1 arrives as true, and the
  // call with three values is refused before it reaches the object.
  EXPECT_EQ(noting->changes, (std::vector<bool>{false, true}));
}

// Three kinds of sharing are told apart here. Reading the glyphs makes a new table each time, but
// its elements lead to the font's own glyphs, so a change through one table shows in the other.
// Assigning copies the glyphs in, so a later change to g does not reach the font. A clone has its
// own array.
TEST_F(OpenGLScriptMembers, FontsAndGlyphs) {
  // Codes 65, 66 and 65 spell ABA. C before the first A gives CABA, and removing the first A gives
  // CBA; 90 matches nothing, so D is not inserted. From the back, index 3 of three glyphs becomes
  // 3 - 1 - 3 = -1, reported as 4294967295, and the fallback glyph with character 0 is read. 2^32
  // + 65 keeps its low 32 bits, 65. An advance of 0.1 comes back as the nearest single-precision
  // value, which differs from Lua's double 0.1.
  RunCases({
      {"glyphs: insert before the first equal one, remove the first equal one, no match changes nothing",
       "local function glyph(c) local g = OpenGL.FreeTypeFontGlyph._New() g.Character = c return g end "
       "local f = OpenGL.RFFreeTypeFont._New() f.Glyphs = {glyph(65), glyph(66), glyph(65)} "
       "local function text() local s = '' for i = 0, f:_Size_Glyphs() - 1 do "
       "s = s .. string.char(f:_GetAt_Glyphs(i).Character) end return s end "
       "f:_Insert_Glyphs(glyph(65), glyph(67)) assert(text() == 'CABA', text()) "
       "f:_Remove_Glyphs(glyph(65)) assert(text() == 'CBA', text()) "
       "f:_Insert_Glyphs(glyph(90), glyph(68)) f:_Remove_Glyphs(glyph(90)) assert(text() == 'CBA', text()) "
       "assert(f:_GetBackAt_Glyphs(0).Character == 65)",
       ""},
      {"drawable glyphs are equal by the same image object and equal areas",
       "local a, b = Root.Image._New(), Root.Image._New() "
       "local function glyph(image) local g = OpenGL.FontGlyph._New() g.Canvas = image "
       "g.TextureArea = Root.Rect(1, 2, 3, 4) return g end "
       "local f = OpenGL.RFFont._New() f:_Add_Glyphs(glyph(a)) f:_Remove_Glyphs(glyph(b)) "
       "assert(f:_Size_Glyphs() == 1) f:_Remove_Glyphs(glyph(a)) assert(f:_Size_Glyphs() == 0)",
       ""},
      {"inserting at the size appends; past it the insert index is reported and it appends",
       "local f = OpenGL.RFFreeTypeFont._New() local g = OpenGL.FreeTypeFontGlyph._New() "
       "f:_InsertAt_Glyphs(0, g) f:_InsertAt_Glyphs(2, g) assert(f:_Size_Glyphs() == 2)",
       "",
       {"Invalid 'OpenGL::FreeTypeFontGlyph' array insert index: 2, size: 1"}},
      {"an index from the back past the front reads the fallback glyph",
       "local f = OpenGL.RFFreeTypeFont._New() local g = OpenGL.FreeTypeFontGlyph._New() g.Character = 7 "
       "f.Glyphs = {g, g, g} assert(f:_GetBackAt_Glyphs(3).Character == 0)",
       "",
       {"Invalid 'OpenGL::FreeTypeFontGlyph' array index: 4294967295, size: 3"}},
      {"a character keeps its low 32 bits; an advance is a single-precision number",
       "local g = OpenGL.FreeTypeFontGlyph._New() g.Character = 2^32 + 65 assert(g.Character == 65, g.Character) "
       "g.Advance = 0.1 assert(g.Advance == 0.10000000149011612, g.Advance)",
       ""},
      {"a canvas set to null is empty", "local g = OpenGL.FontGlyph._New() g.Canvas = Root.Image._New() "
       "g.Canvas = null assert(g.Canvas == null)", ""},
      {"two reads of the glyphs are two tables of the same glyphs; a set copies them in",
       "local f = OpenGL.RFFont._New() local g = OpenGL.FontGlyph._New() f.Glyphs = {g} "
       "local one, two = f.Glyphs, f.Glyphs assert(one ~= two) one[1].TextureArea.X = 5 "
       "assert(two[1].TextureArea.X == 5 and f:_GetAt_Glyphs(0).TextureArea.X == 5) "
       "g.TextureArea.Y = 9 assert(f:_GetAt_Glyphs(0).TextureArea.Y == 0)",
       ""},
      {"a clone's glyphs are its own",
       "local f = OpenGL.RFFont._New() local c = f:_Clone(1) c:_Add_Glyphs(OpenGL.FontGlyph._New()) "
       "assert(f:_Size_Glyphs(1) == 0 and c:_Size_Glyphs() == 1) f:_Clear_Glyphs(1) assert(f.FileFilters ~= nil)",
       ""},
      {"the canvas setter called with no value", "OpenGL.FontGlyph._New():_Set_Canvas()",
       "Setter function 'OpenGL::FontGlyph::Canvas' expected 1 argument, but 0 was provided."},
      {"AddCharacters with two texts", "OpenGL.RFFont._New():AddCharacters('a', 'b')",
       "Function 'OpenGL::RFFont::AddCharacters' expected 1 argument(s), but 2 was provided."},
  });
}

// Equality follows the content for plain values and the object for images: two clips made apart
// with the same duration and frequency match, while two materials with separately made images do
// not, however alike the images are. Elements got through _GetAt_ are lent, so a change to a
// colour or mesh reached that way lands in the model; setters copy.
TEST_F(OpenGLScriptMembers, ModelsMaterialsAndAnimations) {
  // Clips 10, 20, 10 become 5, 10, 20, 10 after the insert and 5, 20, 10 after the removal. The
  // texts show 5.0 and 10.0 because Lua writes floats with a decimal part. Setting a matrix at
  // index 2 of two is reported and dropped, unlike an insert past the end, which is reported and
  // appended. Primed accepts true but reads as a number, so it is compared with 1. The root node
  // is copied with its children: clearing n afterwards leaves one child and the default Bone of
  // -1.
  RunCases({
      {"animations: insert before the first equal one, remove the first equal one",
       "local function clip(d, f) local a = OpenGL.ModelAnimation._New() a.Duration = d a.Frequency = f "
       "return a end "
       "local m = OpenGL.RFModel._New() m.Animations = {clip(10, 25), clip(20, 25), clip(10, 25)} "
       "local function clips() local s = '' for i = 0, m:_Size_Animations() - 1 do local a = m:_GetAt_Animations(i) "
       "s = s .. a.Duration .. '/' .. a.Frequency .. ' ' end return s end "
       "m:_Insert_Animations(clip(10, 25), clip(5, 30)) assert(clips() == '5.0/30.0 10.0/25.0 20.0/25.0 10.0/25.0 ', "
       "clips()) m:_Remove_Animations(clip(10, 25)) assert(clips() == '5.0/30.0 20.0/25.0 10.0/25.0 ', clips()) "
       "assert(m:_GetBackAt_Animations(0).Duration == 10)",
       ""},
      {"an index from the back past the front reads the fallback animation",
       "local m = OpenGL.RFModel._New() local a = OpenGL.ModelAnimation._New() a.Duration = 3 "
       "m.Animations = {a, a} assert(m:_GetBackAt_Animations(2).Duration == 0)",
       "",
       {"Invalid 'OpenGL::ModelAnimation' array index: 4294967295, size: 2"}},
      {"bone matrices set from the back; a set past the end changes no element",
       "local m = OpenGL.RFModel._New() m.BoneDataFinal = {Root.Matrix4x4.CreateIdentity(), "
       "Root.Matrix4x4.CreateIdentity()} "
       "m:_SetBackAt_BoneDataFinal(0, Root.Matrix4x4.CreateTranslation(Root.Vector3(4, 0, 0))) "
       "assert(m:_GetAt_BoneDataFinal(1).M41 == 4 and m:_GetAt_BoneDataFinal(0).M41 == 0) "
       "m:_SetAt_BoneDataFinal(2, Root.Matrix4x4.CreateTranslation(Root.Vector3(6, 0, 0))) "
       "assert(m:_Size_BoneDataFinal() == 2 and m:_GetAt_BoneDataFinal(0).M41 == 0 and "
       "m:_GetAt_BoneDataFinal(1).M41 == 4)",
       "",
       {"Invalid 'Root::Matrix4x4' array index: 2, size: 2"}},
      {"an insert before a material that is not there changes nothing",
       "local m = OpenGL.RFModel._New() local a = OpenGL.ModelMaterial._New() m:_Add_Materials(a) "
       "local b = OpenGL.ModelMaterial._New() b.Power = 3 m:_Insert_Materials(b, b) assert(m:_Size_Materials() == 1)",
       ""},
      {"materials holding two image objects differ",
       "local a, b = OpenGL.ModelMaterial._New(), OpenGL.ModelMaterial._New() a.TextureDiffuse = Root.Image._New() "
       "b.TextureDiffuse = Root.Image._New() local m = OpenGL.RFModel._New() m:_Add_Materials(a) "
       "m:_Remove_Materials(b) assert(m:_Size_Materials() == 1) m:_Remove_Materials(a) "
       "assert(m:_Size_Materials() == 0)",
       ""},
      {"Primed read as 0 or 1",
       "local m = OpenGL.RFModel._New() assert(m.Primed == 0) m.Primed = true assert(m.Primed == 1) "
       "m.Primed = 0 assert(m._Branch_Primed(m) == 0) m.Primed = 1 assert(m.Primed == 1)",
       ""},
      {"a duration keeps double precision, a power single",
       "local a = OpenGL.ModelAnimation._New() a.Duration = 0.1 assert(a.Duration == 0.1, a.Duration) "
       "local m = OpenGL.ModelMaterial._New() m.Power = 0.1 assert(m.Power == 0.10000000149011612, m.Power)",
       ""},
      {"a material's colour is lent through _GetAt_, copied in by its setter",
       "local m = OpenGL.RFModel._New() m:_Add_Materials(OpenGL.ModelMaterial._New()) "
       "m:_GetAt_Materials(0).Ambient.Red = 0.5 assert(m.Materials[1].Ambient.Red == 0.5) "
       "local c = Root.ColorHDR(0.25, 0, 0, 1) m:_GetAt_Materials(0):_Set_Ambient(c) c.Red = 0.75 "
       "assert(m:_GetAt_Materials(0).Ambient.Red == 0.25)",
       ""},
      {"a material's shader is held weakly",
       "local m = OpenGL.ModelMaterial._New() m.Shader = OpenGL.Shader._New() collectgarbage() collectgarbage() "
       "assert(m.Shader == null)",
       ""},
      {"a bounding box with a size is kept",
       "local m = OpenGL.RFModel._New() m:_Set_BoundingBox(Root.Box(1, 2, 3, 4, 5, 6)) "
       "assert(m.BoundingBox.Width == 4 and m.BoundingBox.X == 1)",
       ""},
      {"two reads of the meshes are two tables of the same meshes; the root node is copied in",
       "local m = OpenGL.RFModel._New() m:_Add_Meshes(OpenGL.ModelMesh._New()) local one, two = m.Meshes, m.Meshes "
       "assert(one ~= two) one[1].Faces = 3 assert(two[1].Faces == 3) "
       "local n = OpenGL.ModelNode._New() n:_Add_Nodes(OpenGL.ModelNode._New()) m.RootNode = n "
       "n:_Clear_Nodes() n.Bone = 4 assert(m.RootNode:_Size_Nodes() == 1 and m.RootNode.Bone == -1)",
       ""},
      {"members without arguments ignore extra ones",
       "local m = OpenGL.RFModel._New() m:_Clear_Meshes(1) assert(m:_Size_Meshes(1) == 0) assert(m.FileFilters ~= nil) "
       "assert(m:_Clone(1) ~= m)",
       ""},
  });
}

// The type in an index message is that of the element, here short or float. Count messages for a
// setter use a wording of their own, "Setter function", and name the property without its _Set_
// prefix.
TEST_F(OpenGLScriptMembers, MeshesNodesAndKeys) {
  // An index keeps its low 16 bits and is read as signed: 70000 - 65536 = 4464, and 40000 - 65536
  // = -25536; MaxIndex is cut in the same way. UpdateMetrics numbers the vertices when there are
  // no indices, so four vertices give 0,1,2,3 with smallest 0 and largest 3. Indices already there
  // are kept, and 2,9,4 gives a largest of 9. Three indices and four both make one face.
  RunCases({
      {"indices: insert before the first equal one, remove the first equal one",
       "local m = OpenGL.ModelMesh._New() m.Indices = {5, 7, 5} "
       "local function list() return table.concat(m.Indices, ',') end "
       "m:_Insert_Indices(5, 9) assert(list() == '9,5,7,5', list()) "
       "m:_Remove_Indices(5) assert(list() == '9,7,5', list())",
       ""},
      {"16-bit indices keep their low 16 bits, read back signed",
       "local m = OpenGL.ModelMesh._New() m:_Add_Indices(70000) m:_Add_Indices(40000) "
       "assert(m:_GetAt_Indices(0) == 4464 and m:_GetAt_Indices(1) == -25536, m:_GetAt_Indices(1)) "
       "m.MaxIndex = 40000 assert(m.MaxIndex == -25536)",
       ""},
      {"an index from the back past the front reads the fallback index",
       "local m = OpenGL.ModelMesh._New() m.Indices = {1, 2, 3, 4} assert(m:_GetBackAt_Indices(0) == 4) "
       "assert(m:_GetBackAt_Indices(4) == 0)",
       "",
       {"Invalid 'short' array index: 4294967295, size: 4"}},
      {"inserting bone identifiers at the size appends, past it too after the report",
       "local m = OpenGL.ModelMesh._New() m:_InsertAt_BoneIDs(0, 1.5) m:_InsertAt_BoneIDs(2, 2.5) "
       "assert(table.concat(m.BoneIDs, ',') == '1.5,2.5')",
       "",
       {"Invalid 'float' array insert index: 2, size: 1"}},
      {"the vertices' insert with one value", "OpenGL.ModelMesh._New():_Insert_Vertices(OpenGL.ModelMeshVertex._New())",
       "Function 'OpenGL::ModelMesh::_Insert_Vertices' expected 2 argument(s), but 1 was provided."},
      {"the bone's setter with no value", "OpenGL.ModelNode._New():_Set_Bone()",
       "Setter function 'OpenGL::ModelNode::Bone' expected 1 argument, but 0 was provided."},
      {"members without arguments ignore extra ones",
       "local m = OpenGL.ModelMesh._New() m:_Add_Vertices(OpenGL.ModelMeshVertex._New()) "
       "assert(m:_Size_Vertices(1, 2) == 1) m:_Clear_Vertices(1) assert(m:_Size_Vertices() == 0)",
       ""},
      {"metrics of four vertices without indices",
       "local m = OpenGL.ModelMesh._New() for i = 1, 4 do m:_Add_Vertices(OpenGL.ModelMeshVertex._New()) end "
       "m:UpdateMetrics() assert(table.concat(m.Indices, ',') == '0,1,2,3' and m.MinIndex == 0 and "
       "m.MaxIndex == 3 and m.Faces == 1)",
       ""},
      {"metrics keep the indices there are",
       "local m = OpenGL.ModelMesh._New() m.Indices = {2, 9, 4} m:UpdateMetrics() "
       "assert(table.concat(m.Indices, ',') == '2,9,4' and m.MaxIndex == 9 and m.Faces == 1)",
       ""},
      {"a node's matrix is lent; one set is copied in",
       "local n = OpenGL.ModelNode._New() n.TransformationLocal.M41 = 3 assert(n.TransformationLocal.M41 == 3) "
       "local t = Root.Matrix4x4.CreateIdentity() n.TransformationLocal = t t.M42 = 8 "
       "assert(n.TransformationLocal.M42 == 0 and n.TransformationLocal.M41 == 0)",
       ""},
      {"two reads of the children are two tables of the same nodes; an added node is a copy of its subtree",
       "local n = OpenGL.ModelNode._New() local child = OpenGL.ModelNode._New() child:_Add_Nodes(OpenGL.ModelNode._New()) "
       "n:_Add_Nodes(child) child:_Clear_Nodes() child.Bone = 2 "
       "local one, two = n.Nodes, n.Nodes assert(one ~= two and one[1]:_Size_Nodes() == 1 and one[1].Bone == -1) "
       "one[1].Bone = 6 assert(two[1].Bone == 6)",
       ""},
      {"a key's time keeps double precision; a new orientation key is the identity",
       "local k = OpenGL.ModelNodeAnimationKeyVector3._New() k.Time = 0.1 assert(k.Time == 0.1) "
       "assert(OpenGL.ModelNodeAnimationKeyVector4._New().Value.W == 1) "
       "local a = OpenGL.ModelNodeAnimation._New() a:_Add_KeysPosition(k) a:_GetAt_KeysPosition(0).Value.X = 2 "
       "assert(a.KeysPosition[1].Value.X == 2 and k.Value.X == 0)",
       ""},
  });
}

// The factories differ in what they fill in, and a script can see it: _New and _New4 give a
// specular alpha of 1, _New2 and _New3 give 0. The asserts fix these values one by one, so making
// the defaults uniform would break scripts that rely on them.
TEST_F(OpenGLScriptMembers, MeshVertices) {
  // The first six numbers of _New3 go to the position and then the normal, so 4, 5, 6 land in NX,
  // NY, NZ and the fields after them stay 0. Position is put together from X, Y and Z on reading,
  // so writing to its X is lost, whereas Color is a member that is lent and keeps the change.
  // Setting Texture0 splits the vector into TU0 and TV0.
  RunCases({
      {"the factories' colour defaults",
       "local v = OpenGL.ModelMeshVertex._New2(Root.Vector3(1, 2, 3), Root.Vector3(0, 0, 1)) "
       "assert(v.Color.Red == 1 and v.Color.Alpha == 1 and v.Specular.Alpha == 0 and v.TX == 0 and v.BZ == 0 "
       "and v.TU0 == 0 and v.NZ == 1 and v.Z == 3) "
       "local d = OpenGL.ModelMeshVertex._New() "
       "assert(d.Specular.Red == 0 and d.Specular.Alpha == 1 and d.Color.Green == 1 and d.X == 0) "
       "local four = OpenGL.ModelMeshVertex._New4(Root.Vector3(1, 1, 1)) "
       "assert(four.Color.Blue == 1 and four.Specular.Alpha == 1 and four.TU0 == 0 and four.NX == 0)",
       ""},
      {"six numbers make the position and the normal",
       "local v = OpenGL.ModelMeshVertex._New3(1, 2, 3, 4, 5, 6) "
       "assert(v.NX == 4 and v.NZ == 6 and v.TX == 0 and v.BY == 0 and v.TV0 == 0 and v.Specular.Alpha == 0)",
       ""},
      {"fifteen numbers", "OpenGL.ModelMeshVertex._New3(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15)",
       "Function 'OpenGL::ModelMeshVertex::_New3' expected 6 to 14 arguments, but 15 was provided."},
      {"_New6 with three values", "OpenGL.ModelMeshVertex._New6(Root.Vector3._New(), Root.Vector2._New(), 1)",
       "Function 'OpenGL::ModelMeshVertex::_New6' expected 2 argument(s), but 3 was provided."},
      {"the position is a copy, the colour a reference",
       "local v = OpenGL.ModelMeshVertex._New() v.Position.X = 5 assert(v.X == 0) "
       "v.Color.Red = 0.5 assert(v.Color.Red == 0.5)",
       ""},
      {"the texture coordinate goes into its two fields; X is single precision",
       "local v = OpenGL.ModelMeshVertex._New() v.Texture0 = Root.Vector2(0.25, 0.5) "
       "assert(v.TU0 == 0.25 and v.TV0 == 0.5) v.X = 0.1 assert(v.X == 0.10000000149011612, v.X)",
       ""},
  });
}

// A reference a script keeps to an element reads the array's fallback once
// the array no longer holds that element, and a write through it lands in
// the fallback, not in storage that the shrinking freed.
TEST_F(OpenGLScriptMembers, AKeptElementOutlivingItsArraysShrinking) {
  // Two equal messages in a case because the kept reference is checked at each use, once for the
  // read and once for the write. In the first case the vertices have X 1, 2, 3 and the kept one is
  // index 2; it is removed before index 1, leaving one vertex, and the read gives the fallback's
  // 0. Neither write changes the array: the remaining X is still 1 and the emptied arrays stay at
  // size 0.
  RunCases({
      {"an element lent by _GetAt_",
       "local m = OpenGL.ModelMesh._New() "
       "for i = 1, 3 do m:_Add_Vertices(OpenGL.ModelMeshVertex._New7(i, 0, 0, 0, 0)) end "
       "local kept = m:_GetAt_Vertices(2) assert(kept.X == 3) m:_RemoveAt_Vertices(2) m:_RemoveAt_Vertices(1) "
       "assert(kept.X == 0) kept.X = 9 assert(m:_GetAt_Vertices(0).X == 1 and m:_Size_Vertices() == 1)",
       "",
       {"Invalid 'OpenGL::ModelMeshVertex' array index: 2, size: 1",
        "Invalid 'OpenGL::ModelMeshVertex' array index: 2, size: 1"}},
      {"an element of the table the getter made",
       "local f = OpenGL.RFFreeTypeFont._New() local g = OpenGL.FreeTypeFontGlyph._New() g.Character = 66 "
       "f.Glyphs = {g, g} local kept = f.Glyphs[2] f:_Clear_Glyphs() "
       "assert(kept.Character == 0) kept.Character = 70 assert(f:_Size_Glyphs() == 0)",
       "",
       {"Invalid 'OpenGL::FreeTypeFontGlyph' array index: 1, size: 0",
        "Invalid 'OpenGL::FreeTypeFontGlyph' array index: 1, size: 0"}},
      {"a hit-test entry after its window's entries were replaced",
       "local w = OpenGL.RendererWindow._New() local o = OpenGL.Config._New() "
       "w.HitTestResults = {OpenGL.HitTestResult._New2(o, 1), OpenGL.HitTestResult._New2(o, 2)} "
       "local kept = w:_GetBackAt_HitTestResults(0) w.HitTestResults = {} "
       "assert(kept.Tag == 0) kept.Tag = 4 assert(w:_Size_HitTestResults() == 0)",
       "",
       {"Invalid 'OpenGL::HitTestResult' array index: 1, size: 0",
        "Invalid 'OpenGL::HitTestResult' array index: 1, size: 0"}},
  });
}

using OpenGLScriptRendererMembers = FakeFrameOver<OpenGLScriptMembers>;

// Runs on faked frames, because the last part has to see a registered tick fire in a later frame.
TEST_F(OpenGLScriptRendererMembers, Renderer) {
  // Clearing the MV flag by hand after a new world matrix leaves the old product in place, 1 and
  // not 5, which shows that the flag alone decides on recomputing. Writing to an element of the
  // lent world matrix does not raise the flag; assigning a whole matrix does. A call of Tick
  // without a renderer logs and answers nil, with no script error. The further-value case counts
  // the renderer as well, so its message says 2.
  RunCases({
      {"a world matrix makes the next MV read recompute it, which clears its flag",
       "local r = OpenGL.Renderer._New() r.MatrixView = Root.Matrix4x4.CreateIdentity() "
       "r.MatrixProjection = Root.Matrix4x4.CreateIdentity() "
       "r.MatrixWorld = Root.Matrix4x4.CreateTranslation(Root.Vector3(1, 2, 3)) assert(r.MatrixDirtyMV == 1) "
       "assert(r.MatrixMV.M41 == 1 and r.MatrixMV.M43 == 3) assert(r.MatrixDirtyMV == 0) "
       "r.MatrixWorld = Root.Matrix4x4.CreateTranslation(Root.Vector3(5, 0, 0)) r.MatrixDirtyMV = 0 "
       "assert(r.MatrixMV.M41 == 1, 'the old product')",
       ""},
      {"an MVP set directly reads back until a world matrix changes it",
       "local r = OpenGL.Renderer._New() r.MatrixView = Root.Matrix4x4.CreateIdentity() "
       "r.MatrixProjection = Root.Matrix4x4.CreateIdentity() r.MatrixWorld = Root.Matrix4x4.CreateIdentity() "
       "assert(r.MatrixMVP.M41 == 0) r.MatrixMVP = Root.Matrix4x4.CreateTranslation(Root.Vector3(7, 0, 0)) "
       "assert(r.MatrixMVP.M41 == 7) r.MatrixWorld = Root.Matrix4x4.CreateTranslation(Root.Vector3(2, 0, 0)) "
       "assert(r.MatrixMVP.M41 == 2)",
       ""},
      {"the world matrix is lent, and one set is copied in",
       "local r = OpenGL.Renderer._New() local m = Root.Matrix4x4.CreateIdentity() r.MatrixWorld = m "
       "m.M41 = 9 assert(r.MatrixWorld.M41 == 0) r.MatrixDirtyMV = 0 r.MatrixWorld.M42 = 4 "
       "assert(r.MatrixWorld.M42 == 4 and r.MatrixDirtyMV == 0)",
       ""},
      {"two reads of the projection info are independent copies",
       "local r = OpenGL.Renderer._New() local a, b = r.ProjectionInfo, r.ProjectionInfo a.ViewportMinZ = 5 "
       "a.Matrix.M11 = 7 assert(b.ViewportMinZ == 0 and r.ViewportMinZ == 0 and r.ProjectionInfo.ViewportMinZ == 0 "
       "and b.Matrix.M11 ~= 7)",
       ""},
      {"a boolean through its _Set_ and _Branch_ nodes",
       "local r = OpenGL.Renderer._New() r:_Set_CurrentDepth(1) assert(r:_Branch_CurrentDepth() == 1)", ""},
      {"a hit-test result with three values", "OpenGL.Renderer._New():CreateHitTestResult(null, 1, 2)",
       "Function 'OpenGL::Renderer::CreateHitTestResult' expected 1 to 2 arguments, but 3 was provided."},
      {"a light with eleven values",
       "OpenGL.Renderer._New():ChangeLight(0, 0, 0, Root.Vector3._New(), Root.Vector4._New(), 1, Root.ColorHDR(1, 1, 1, 1), 1, 1, 1, {})",
       "Function 'OpenGL::Renderer::ChangeLight' expected 12 argument(s), but 11 was provided."},
      // The renderer stands as the call's instance: without it the call is
      // refused before the count.
      {"the tick's callback with no value", "assert(OpenGL.Renderer.Tick() == nil)", "",
       {"Function expected instance: OpenGL.Renderer.Tick"}},
      {"the tick's callback with a further value", "OpenGL.Renderer.Tick(OpenGL.Renderer._New(), 1)",
       "Function 'OpenGL::Renderer::_Callback_Tick' expected 1 argument(s), but 2 was provided."},
  });
  // Before the first script execution setters store nothing; getters read.
  TAV::gSuppressNativeCalls = true;
  // The result is kept and compared after the flag is down again. Both ways of reading are tried,
  // the property and its _Get_ node, and both must still show 0.
  const std::string suppressed = Try("local r = OpenGL.Renderer._New() r.ViewportMinZ = 0.5 "
                                     "assert(r.ViewportMinZ == 0 and r:_Get_ViewportMinZ() == 0)");
  // The flag is global. Left up, it would make the assignments in the chunks below store nothing,
  // the renderer's windows among them. Try hands back an error as text, so this line is reached
  // even when the chunk fails.
  TAV::gSuppressNativeCalls = false;
  EXPECT_EQ(suppressed, "");
  // The tick from a script is a callback that, registered, runs the tick on
  // later frames: each window of the renderer is marked not yet drawn.
  ASSERT_EQ(Try("local r = OpenGL.Renderer._New() r.RendererWindows = {OpenGL.RendererWindow._New()} "
                "rawset(_G, 'ticked', r) rawset(_G, 'tick', r:Tick())"),
            "");
  // The script stored the callback in a global with rawset, which goes past any metatable on the
  // global table.
  lua_getglobal(mLua, "tick");
  // The pointer leads to an object that belongs to Lua. It stays good after the pop because the
  // global still refers to the callback and keeps it from being collected.
  auto* tick = static_cast<Root::Callback*>(TAV::LuaPullCPtr(mLua, -1, Root::Callback::sType.lock(), true));
  lua_pop(mLua, 1);
  // An ASSERT, since the pointer is dereferenced when the callback is registered.
  ASSERT_NE(tick, nullptr);
  ResetStep();  // the ticks a new renderer registers itself
  // Comes after the reset, so that the script's callback is the one left to run the renderer's
  // tick.
  Root::SystemInfo::Func_RegisterTick(*tick);
  StartLiveFrames();
  // Set to 1 first, so that the 0 read after the frame must come from the tick and not from the
  // window's starting value.
  ASSERT_EQ(Try("rawget(_G, 'ticked').RendererWindows[1].Rendered = 1"), "");
  RunFrame(0.02);
  // Read through the script again, on the same renderer the callback was made from, which the
  // global has kept alive in the meantime.
  EXPECT_EQ(Try("assert(rawget(_G, 'ticked').RendererWindows[1].Rendered == 0)"), "");
}

}  // namespace
}  // namespace tavtest
