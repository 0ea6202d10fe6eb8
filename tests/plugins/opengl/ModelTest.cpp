// Models on the registry of the Root, GUI and OpenGL descriptions, without
// GL: the records, the model format's import with Assimp from files the
// tests write (plain files under the data folder, and memory files), the
// files an import may open, and the texture lookup's stages.
#include <assimp/scene.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "OpenGLAPIFixture.h"
#include "base/Log.h"
#include "base/serial/SerialXML.h"
#include "engine/start/StartUp.h"
#include "kit/ChildProcess.h"
#include "kit/LogCapture.h"
#include "model/filesystem/Filesystem.h"
#include "model/image/Image.h"
#include "model/log/SystemLogOptions.h"
#include "model/resource/Instance.h"
#include "plugins/opengl/model/ModelFiles.h"
#include "plugins/opengl/model/RFModel.h"
#include "plugins/root/resource/InternalFormat.h"

namespace tavtest {
namespace {

using OpenGL::ModelMesh;
using OpenGL::ModelMeshVertex;
using OpenGL::ModelNode;
using OpenGL::RFModel;

class Models : public OpenGLAPI {
 protected:
  void SetUp() override {
    OpenGLAPI::SetUp();
    // The process id in the name keeps test programs that run side by side out of each other's
    // folder. It lies under the data path because an import opens no auxiliary file outside its
    // permitted folders.
    mFolder = Root::Filesystem::Get_DataPath() + "/model-test-" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(mFolder + "sub");
  }
  void TearDown() override {
    std::filesystem::remove_all(mFolder);
    OpenGLAPI::TearDown();
  }
  // Binary mode keeps the bytes as given, which the PLY cases with CR LF line ends and binary
  // bodies depend on. A file already there is replaced.
  void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

  // A model resource with its format, and a plain-file source of `file`.
  struct Loaded {
    TAV::StrongPtr<Root::Model> model;
    TAV::StrongPtr<RFModel> format;
    // One of the two sources is set, depending on how the model was loaded. Tests read them
    // afterwards, since an import adds the auxiliary files it opened to the plain-file list.
    TAV::StrongPtr<Root::RFFilenames> files;
    TAV::StrongPtr<Root::RFMemoryFiles> memory;
    bool imported = false;
  };
  // The format is added to its model before any import, because the import records the names of
  // the files it reads in the model's m_AuxPaths.
  static Loaded NewModel() {
    Loaded loaded;
    loaded.model = Root::Model::Func__New();
    loaded.format = RFModel::Func__New();
    loaded.model->Func__Add_Formats(loaded.format);
    return loaded;
  }
  static Loaded FromFile(const std::string& path) {
    Loaded loaded = NewModel();
    loaded.files = Root::RFFilenames::Func__New();
    loaded.files->m_Files.emplace_back().m_Path = path;
    // The import answers a number; anything but 0 is a success.
    loaded.imported = loaded.format->Func_Import(loaded.files) != 0;
    return loaded;
  }
  // Memory files in order, named by AuxPaths when `names` is set.
  static Loaded FromMemory(const std::vector<std::pair<std::string, std::string>>& files, bool names) {
    Loaded loaded = NewModel();
    loaded.memory = Root::RFMemoryFiles::Func__New();
    for (const auto& [name, data] : files) {
      // A reference into the array, finished with before the next round, since adding an element
      // may move the ones before it.
      Root::ResourceMemoryFile& file = loaded.memory->m_Files.emplace_back();
      file.m_Stream.Set_Data(data);
      // Name n belongs to memory file n. Without names the importer has nothing but the content of
      // the bytes to go by.
      if (names) loaded.model->m_AuxPaths.push_back(name);
    }
    loaded.imported = loaded.format->Func_Import(loaded.memory) != 0;
    return loaded;
  }

  std::string mFolder;
};

// OBJ counts vertices from 1, so "f 1 2 3" is the triangle of all three points.
const char* const kTriangleObj = "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n";

TEST_F(Models, TheVertexIsTheGPUsLayout) {
  // The offsets the mesh draw hands GL, with a stride of 88 bytes.
  const struct {
    const char* member;
    size_t offset;
    size_t actual;
  } cases[] = {{"X", 0, offsetof(ModelMeshVertex, m_X)},
               {"Color", 12, offsetof(ModelMeshVertex, m_Color)},
               {"Specular", 28, offsetof(ModelMeshVertex, m_Specular)},
               {"NX", 44, offsetof(ModelMeshVertex, m_NX)},
               {"TX", 56, offsetof(ModelMeshVertex, m_TX)},
               {"BX", 68, offsetof(ModelMeshVertex, m_BX)},
               {"TU0", 80, offsetof(ModelMeshVertex, m_TU0)}};
  // The offsets follow from four-byte floats without padding: 3 for the position end at 12, two
  // colours of 4 at 28 and 44, three vectors of 3 at 56, 68 and 80, and 2 texture coordinates at
  // 88. A member added or moved would make GL read the wrong bytes for everything after it.
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.offset) << c.member;
  EXPECT_EQ(sizeof(ModelMeshVertex), 88u);
}

TEST_F(Models, RecordsHaveTheirDefaults) {
  const ModelNode node;
  EXPECT_EQ(node.m_Bone, -1);
  EXPECT_TRUE(node.m_TransformationLocal.Get_IsIdentity());
  EXPECT_TRUE(node.m_TransformationGlobal.Get_IsIdentity());
  EXPECT_TRUE(node.m_TransformationGlobalInverted.Get_IsIdentity());
  EXPECT_EQ(OpenGL::ModelNodeAnimationKeyVector4().m_Value, Root::Vector4(0, 0, 0, 1));
  // The constructors differ in the specular alpha: the default one gives 1, while the two that
  // take a position and texture coordinates give 0. The names are those by which scripts call
  // them.
  const struct {
    const char* name;
    ModelMeshVertex vertex;
    Root::ColorHDR color;
    Root::ColorHDR specular;
  } cases[] = {
      {"_New", ModelMeshVertex(), Root::ColorHDR(1, 1, 1, 1), Root::ColorHDR(0, 0, 0, 1)},
      {"_New6", ModelMeshVertex(Root::Vector3(1, 2, 3), Root::Vector2(4, 5)), Root::ColorHDR(1, 1, 1, 1),
       Root::ColorHDR(0, 0, 0, 0)},
      {"_New7", ModelMeshVertex(1, 2, 3, 4, 5), Root::ColorHDR(1, 1, 1, 1), Root::ColorHDR(0, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.vertex.m_Color, c.color) << c.name;
    EXPECT_EQ(c.vertex.m_Specular, c.specular) << c.name;
    EXPECT_EQ(c.vertex.Get_Normal(), Root::Vector3()) << c.name;
    EXPECT_EQ(c.vertex.Get_Tangent(), Root::Vector3()) << c.name;
  }
  EXPECT_EQ(cases[1].vertex.Get_Position(), Root::Vector3(1, 2, 3));
  EXPECT_EQ(cases[1].vertex.Get_Texture0(), Root::Vector2(4, 5));
  const OpenGL::ModelMaterial material;
  EXPECT_EQ(material.m_TextureDiffuseScale, Root::Vector2(1, 1));
  EXPECT_EQ(material.m_Specular, Root::ColorHDR(0, 0, 0, 1));
  EXPECT_EQ(material.m_Diffuse, Root::ColorHDR(1, 1, 1, 1));
}

// Numbers the vertices in order, so three in a row form a face. Five vertices make 5 / 3 = 1 whole
// face, and the two left over count as none, though they have their indices.
TEST_F(Models, UpdateMetricsNumbersTheVertices) {
  ModelMesh mesh;
  mesh.m_Vertices.resize(5);
  mesh.Func_UpdateMetrics();
  ASSERT_EQ(mesh.m_Indices.size(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(mesh.m_Indices[i], i);
  EXPECT_EQ(mesh.m_MaxIndex, 4);
  EXPECT_EQ(mesh.m_MinIndex, 0);
  EXPECT_EQ(mesh.m_Faces, 1);
}

TEST_F(Models, TheFormatStoresItsRecordsAndNotItsCaches) {
  TAV::StrongPtr<RFModel> model = RFModel::Func__New();
  ModelMesh& mesh = model->m_Meshes.emplace_back();
  mesh.m_Vertices.push_back(ModelMeshVertex(1, 2, 3, 0.5f, 0.25f));
  mesh.Func_UpdateMetrics();
  model->m_Materials.emplace_back().m_Power = 3;
  model->m_Animations.emplace_back().m_Duration = 10;
  model->m_BoneDataOffset.emplace_back();
  model->m_BoneDataFinal.emplace_back();
  model->m_RootNode.m_Bone = 0;
  // The three caches get values that differ from their defaults, so that their absence from the
  // text below can only mean that they are not stored.
  model->m_BoundingBox = Root::Box(0, 0, 0, 1, 1, 1);
  model->m_Thumbnail = Root::Image::Func__New();
  model->m_Primed = true;
  TAV::SerialXMLWrite xml;
  // With defaults written too, a tag cannot be absent merely because its value happened to be the
  // default.
  xml.mOmitDefaults = false;
  model->Serialize(&xml);
  const String text = xml.GetText();
  // Carries the position of the last tag found. Each tag has to start after the one before it, so
  // the loop checks the order of the fields as well as their presence.
  size_t previous = 0;
  for (const char* name : {"<Meshes", "<Materials", "<Animations", "<BoneDataOffset", "<BoneDataFinal", "<RootNode"}) {
    const size_t at = text.find(name);
    ASSERT_NE(at, String::npos) << name << ": " << text;
    EXPECT_GT(at, previous) << name;
    previous = at;
  }
  for (const char* name : {"BoundingBox", "Thumbnail", "Primed"}) EXPECT_EQ(text.find(name), String::npos) << name;
  // Read back: the records, not the caches.
  TAV::StrongPtr<RFModel> read = RFModel::Func__New();
  TAV::SerialXMLRead reader;
  reader.Parse(text);
  read->Serialize(&reader);
  ASSERT_EQ(read->m_Meshes.size(), 1);
  EXPECT_TRUE(read->m_Meshes[0].m_Vertices == mesh.m_Vertices) << text;
  EXPECT_TRUE(read->m_Materials == model->m_Materials) << text;
  EXPECT_TRUE(read->m_RootNode == model->m_RootNode);
  EXPECT_EQ(read->m_Animations[0].m_Duration, 10);
  // A format read back is unprimed, so its first draw without a clip works out the pose and does
  // not trust matrices from a file.
  EXPECT_FALSE(read->m_Primed);
  // Empty arrays write nothing when defaults are omitted.
  TAV::SerialXMLWrite bare;
  bare.mOmitDefaults = true;
  RFModel::Func__New()->Serialize(&bare);
  for (const char* name : {"Meshes", "Materials", "Animations", "BoneDataOffset", "BoneDataFinal"})
    EXPECT_EQ(bare.GetText().find(name), String::npos) << name << ": " << bare.GetText();
}

// The serialiser's count check, which every stored array passes before it
// is resized.
struct ModelCountProbe : TAV::SerialXMLRead {
  using TAV::SerialXMLRead::CountFits;
};

TEST_F(Models, AVertexArrayIsBoundBy64MiB) {
  ModelCountProbe reader;
  LogCapture log;
  // 64 MiB is 67,108,864 bytes. At 88 bytes a vertex, 762,600 vertices take 67,108,800 and fit;
  // one more makes 67,108,888 and is refused.
  EXPECT_TRUE(reader.CountFits("Vertices", 762600, sizeof(ModelMeshVertex)));
  EXPECT_FALSE(reader.CountFits("Vertices", 762601, sizeof(ModelMeshVertex)));
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid count value for Vertices: 762601"));
}

TEST_F(Models, TheFormatReadsModelFilesOnly) {
  EXPECT_EQ(RFModel::Func__New()->Func_FileFilters(),
            "Model Files (*.fbx;*.collada;*.dae;*.obj;*.gltf;*.glb)|*.fbx;*.collada;*.dae;*.obj;*.gltf;*.glb|");
  Loaded loaded = NewModel();
  EXPECT_TRUE(loaded.format->Func_CanImport(Root::RFFilenames::sType.lock()));
  EXPECT_TRUE(loaded.format->Func_CanImport(Root::RFMemoryFiles::sType.lock()));
  EXPECT_FALSE(loaded.format->Func_CanImport(Root::RFInternal::sType.lock()));
  // A source of the wrong kind is answered with 0 and no log line: it is not a failed import, just
  // not one for this format.
  LogCapture log;
  EXPECT_EQ(loaded.format->Func_Import(Root::RFInternal::Func__New()), 0);
  EXPECT_EQ(log.Count(), 0u);
}

TEST_F(Models, ATriangleIsStoredReversed) {
  Write(mFolder + "tri.obj", kTriangleObj);
  const Loaded loaded = FromFile(mFolder + "tri.obj");
  ASSERT_TRUE(loaded.imported);
  ASSERT_EQ(loaded.format->m_Meshes.size(), 1);
  const ModelMesh& mesh = loaded.format->m_Meshes[0];
  ASSERT_EQ(mesh.m_Indices.size(), 3);
  // The face as Assimp gives it with the same steps, stored back to front.
  Assimp::Importer importer;
  // The steps have to be the same as in the format's own import, or the two faces could not be
  // compared. The scene belongs to the importer and is valid only as long as that lives.
  const aiScene* scene = importer.ReadFile(mFolder + "tri.obj", 0x1FF9ACF);
  ASSERT_TRUE(scene && scene->mNumMeshes == 1);
  const aiFace& face = scene->mMeshes[0]->mFaces[0];
  ASSERT_EQ(face.mNumIndices, 3u);
  // With equal first and last indices a reversed face would look like an unreversed one, and the
  // loop below would prove nothing.
  EXPECT_NE(face.mIndices[0], face.mIndices[2]);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(static_cast<unsigned>(mesh.m_Indices[k]), face.mIndices[2 - k]) << k;
  EXPECT_EQ(mesh.m_MaxIndex, 2);
  EXPECT_EQ(mesh.m_Faces, 1);
  // The OBJ names no material library, so the model's own path is the only one recorded.
  EXPECT_EQ(loaded.model->m_AuxPaths.size(), 1);
}

// The importer puts the face and the line into separate meshes. The line's mesh stays in the list
// without vertices or indices, because nodes name their meshes by position and dropping one would
// shift all the later ones.
TEST_F(Models, ALineMeshLeavesAnEmptyMeshInItsPlace) {
  const Loaded loaded = FromMemory({{"lines.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 2 2 2\nf 1 2 3\nl 3 4\n"}}, true);
  ASSERT_TRUE(loaded.imported);
  ASSERT_EQ(loaded.format->m_Meshes.size(), 2);
  int empty = 0;
  for (const ModelMesh& mesh : loaded.format->m_Meshes) {
    empty += mesh.m_Vertices.empty() && mesh.m_Indices.empty();
    if (!mesh.m_Vertices.empty()) {
      EXPECT_EQ(mesh.m_Faces, 1);
    }
  }
  EXPECT_EQ(empty, 1);
}

TEST_F(Models, MaterialsFollowTheirColourRules) {
  Write(mFolder + "mat.obj",
        "mtllib mat.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nusemtl plain\nf 1 2 3\n"
        "usemtl textured\nf 2 4 3\n");
  Write(mFolder + "mat.mtl",
        "newmtl plain\nKd 0.5 0.25 1\nKa 0 0 0\nd 0.5\nNs 8\n"
        "newmtl textured\nKd 0.5 0.25 1\nKa 0.1 0.2 0.3\nmap_Kd missing.png\n");
  LogCapture log;
  const Loaded loaded = FromFile(mFolder + "mat.obj");
  ASSERT_TRUE(loaded.imported);
  const TAV::Array<OpenGL::ModelMaterial>& materials = loaded.format->m_Materials;
  const OpenGL::ModelMaterial* plain = nullptr;
  const OpenGL::ModelMaterial* textured = nullptr;
  // Tells the materials apart by the rule under test: the plain one keeps the file's red of 0.5,
  // while the textured one has its diffuse colour ignored and stays white. The conditional picks
  // which of the two pointers is assigned.
  for (const OpenGL::ModelMaterial& material : materials)
    (material.m_Diffuse.m_Red == 0.5f ? plain : textured) = &material;
  // Both pointers are dereferenced below, so a material that was not found has to end the test
  // here.
  ASSERT_TRUE(plain && textured);
  // Black ambient: the diffuse colour; the opacity goes to both alphas.
  EXPECT_EQ(plain->m_Ambient, Root::ColorHDR(0.5f, 0.25f, 1, 0.5f));
  EXPECT_EQ(plain->m_Diffuse.m_Alpha, 0.5f);
  EXPECT_EQ(plain->m_Power, 8.f);
  // Textured: "$clr.diffuse" ignored although the texture is found nowhere.
  EXPECT_EQ(textured->m_Diffuse, Root::ColorHDR(1, 1, 1, 1));
  EXPECT_EQ(textured->m_Ambient, Root::ColorHDR(0.1f, 0.2f, 0.3f, 1));
  EXPECT_FALSE(textured->m_TextureDiffuse);
  // A texture that cannot be found costs a warning and leaves the material without one; the import
  // as a whole still succeeds.
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Could not locate model texture: missing.png"));
  // The material library was recorded beside the model file.
  ASSERT_EQ(loaded.model->m_AuxPaths.size(), 2);
  EXPECT_EQ(loaded.files->m_Files.size(), 2);
}

// A COLLADA triangle whose material has a black ambient colour of alpha 0.5.
const char* const kBlackAmbientDae = R"(<?xml version="1.0" encoding="utf-8"?>
<COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.1">
  <asset><unit name="meter" meter="1"/><up_axis>Y_UP</up_axis></asset>
  <library_effects><effect id="fx"><profile_COMMON><technique sid="common"><phong>
    <ambient><color>0 0 0 0.5</color></ambient>
    <diffuse><color>0.5 0.25 1 1</color></diffuse>
  </phong></technique></profile_COMMON></effect></library_effects>
  <library_materials><material id="mat" name="mat"><instance_effect url="#fx"/></material></library_materials>
  <library_geometries><geometry id="tri"><mesh>
    <source id="pos"><float_array id="pos-array" count="9">0 0 0 1 0 0 0 1 0</float_array>
      <technique_common><accessor source="#pos-array" count="3" stride="3">
        <param name="X" type="float"/><param name="Y" type="float"/><param name="Z" type="float"/>
      </accessor></technique_common></source>
    <vertices id="verts"><input semantic="POSITION" source="#pos"/></vertices>
    <triangles material="m" count="1"><input semantic="VERTEX" source="#verts" offset="0"/><p>0 1 2</p></triangles>
  </mesh></geometry></library_geometries>
  <library_visual_scenes><visual_scene id="scene"><node id="n" name="n">
    <instance_geometry url="#tri"><bind_material><technique_common>
      <instance_material symbol="m" target="#mat"/>
    </technique_common></bind_material></instance_geometry>
  </node></visual_scene></library_visual_scenes>
  <scene><instance_visual_scene url="#scene"/></scene>
</COLLADA>
)";

TEST_F(Models, ABlackAmbientColourTakesTheDiffuseColourWithItsAlpha) {
  const Loaded loaded = FromMemory({{"ambient.dae", kBlackAmbientDae}}, true);
  // The alpha of 0.5 stands only in the ambient colour of this file, whose diffuse alpha is 1. The
  // expected result thus takes red, green and blue from the diffuse colour but the alpha from the
  // black ambient colour.
  ASSERT_TRUE(loaded.imported);
  bool found = false;
  for (const OpenGL::ModelMaterial& material : loaded.format->m_Materials) {
    if (material.m_Diffuse.m_Red != 0.5f) continue;
    found = true;
    EXPECT_EQ(material.m_Ambient, Root::ColorHDR(0.5f, 0.25f, 1, 0.5f));
  }
  // Without this the test would pass on an import in which no material has the file's diffuse
  // colour, since the loop would then skip them all.
  EXPECT_TRUE(found);
}

TEST_F(Models, ARepeatedImportKeepsTheFileListsParallel) {
  Write(mFolder + "mat.obj", "mtllib mat.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl plain\nf 1 2 3\n");
  Write(mFolder + "mat.mtl", "newmtl plain\nKd 0.5 0.25 1\n");
  Loaded loaded = FromFile(mFolder + "mat.obj");
  ASSERT_TRUE(loaded.imported);
  LogCapture log;
  // The list of files already holds the library that the first import added. The second import has
  // to find it there again: adding it once more, to one list or to both, would break the counts of
  // two.
  ASSERT_EQ(loaded.format->Func_Import(loaded.files), 1);
  EXPECT_FALSE(log.Contains("Failed assertion"));
  EXPECT_EQ(loaded.model->m_AuxPaths.size(), 2);
  EXPECT_EQ(loaded.files->m_Files.size(), 2);
}

TEST_F(Models, FilesOutsideTheRootsAreRefused) {
  const std::string outsideFolder = tavtest::MakeTemporaryFolder("model-outside");
  const std::string outside = outsideFolder + "/outside.mtl";
  Write(outside, "newmtl plain\nKd 0.5 0.25 1\n");
  // More steps up than the folder is deep. Going up from the root stays at the root, so the
  // absolute path after them is reached from any depth up to that number.
  const std::string relative = "../../../../../../../../../../../.." + outside;
  Write(mFolder + "sub/out.obj", "mtllib " + relative + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl plain\nf 1 2 3\n");
  {
    LogCapture log;
    const Loaded loaded = FromFile(mFolder + "sub/out.obj");
    // A refused material library is not fatal: the geometry is still imported.
    EXPECT_TRUE(loaded.imported);
    // Named as the importer asked for it (with the model's folder before it).
    EXPECT_TRUE(log.Contains("Could not locate model auxiliary file: "));
    // The refused library is not recorded either, and its red of 0.5 must not show up in any
    // material.
    EXPECT_EQ(loaded.model->m_AuxPaths.size(), 1);
    for (const OpenGL::ModelMaterial& material : loaded.format->m_Materials) EXPECT_NE(material.m_Diffuse.m_Red, 0.5f);
  }
  // The rule itself: files beside the model pass, others are refused.
  Write(mFolder + "near.mtl", "");
  // Leaving the model's folder is not refused in itself; what counts is where the path ends.
  // "../near.mtl" climbs out of "sub/" but ends in the test's folder under the data path, so it is
  // served, as is the same file by its absolute path.
  const struct {
    std::string path;
    bool served;
  } cases[] = {{outside, false}, {relative, false}, {"../near.mtl", true}, {mFolder + "near.mtl", true}};
  for (const auto& c : cases) {
    LogCapture log;
    EXPECT_EQ(OpenGL::SafeModelFilePath(mFolder + "sub/", c.path, true).empty(), !c.served) << c.path;
    // Checked in both directions: a refused path is logged once more by name, and a served one
    // leaves no such warning.
    EXPECT_EQ(log.Has(TAV::Level::Warning, "Could not locate model auxiliary file: " + c.path), !c.served) << c.path;
  }
  std::filesystem::remove_all(outsideFolder);
}

TEST_F(Models, BadSourcesFail) {
  Write(mFolder + "bad.obj", "this is no model\n");
  LogCapture log;
  // A source that does not exist is a failed import with a logged reason, and the format is left
  // without meshes.
  const Loaded loaded = FromFile(mFolder + "missing.obj");
  EXPECT_FALSE(loaded.imported);
  EXPECT_TRUE(log.Contains("Failed to load model: "));
  EXPECT_TRUE(loaded.format->m_Meshes.empty());
}

TEST_F(Models, AMemoryImportWithoutNamesReadsMemoryFileZero) {
  const Loaded loaded = FromMemory({{"", kTriangleObj}}, false);
  ASSERT_TRUE(loaded.imported);
  ASSERT_EQ(loaded.format->m_Meshes.size(), 1);
  EXPECT_EQ(loaded.format->m_Meshes[0].m_Vertices.size(), 3);
  // With no names recorded, "null" stands for the first memory file. Any other name is answered
  // with -1, so a reference to a texture does not pick up the model's own bytes.
  EXPECT_EQ(OpenGL::FindModelFile(*loaded.model, "null"), 0);
  EXPECT_EQ(OpenGL::FindModelFile(*loaded.model, "other.png"), -1);
}

TEST_F(Models, AModelResourceGetsItsFormatFromItsMemoryFiles) {
  // Fills the global list of formats, through which a model resource finds one that can import its
  // memory files. The format is then made when Get_RFModel() asks for it, without an explicit
  // import.
  TAV::ProcessResourceFormats();
  TAV::StrongPtr<Root::Model> model = Root::Model::Func__New();
  TAV::StrongPtr<Root::RFMemoryFiles> memory = Root::RFMemoryFiles::Func__New();
  memory->m_Files.emplace_back().m_Stream.Set_Data(kTriangleObj);
  model->Func__Add_Formats(memory);
  const auto format = TAV::DynamicCast<RFModel>(model->Get_RFModel().lock());
  // Emptied before the first assertion, so that a failure does not leave the global list filled
  // for the tests that follow.
  Root::ResourceFormat::s_ResourceFormats.clear();
  ASSERT_TRUE(format);
  ASSERT_EQ(format->m_Meshes.size(), 1);
  EXPECT_EQ(format->m_Meshes[0].m_Indices.size(), 3);
  EXPECT_EQ(format->Get_BoundingBox().Get_Size(), Root::Vector3(1, 1, 0));
}

TEST_F(Models, ALargeMeshIsSplitSoThatEveryIndexFits) {
  // 13,334 separate triangles: 40,002 vertices.
  std::string obj;
  // Three vertices each make 40,002, more than the 32,768 that one mesh may have, so at least two
  // meshes are needed.
  const int triangles = 13334;
  for (int t = 0; t < triangles; ++t) {
    // Every triangle lies in a plane of its own at x = t. No two share a corner, so nothing can be
    // joined to bring the count down, and the x also tells which triangle a vertex belongs to.
    const std::string x = std::to_string(t);
    obj += "v " + x + " 0 0\nv " + x + " 1 0\nv " + x + " 0 1\n";
  }
  for (int t = 0; t < triangles; ++t)
    obj += "f " + std::to_string(3 * t + 1) + " " + std::to_string(3 * t + 2) + " " + std::to_string(3 * t + 3) + "\n";
  const Loaded loaded = FromMemory({{"big.obj", obj}}, true);
  ASSERT_TRUE(loaded.imported);
  EXPECT_GE(loaded.format->m_Meshes.size(), 2);
  int faces = 0;
  for (const ModelMesh& mesh : loaded.format->m_Meshes) {
    faces += mesh.m_Faces;
    // With at most 32,768 vertices the highest index is 32,767, the largest value that a signed
    // 16-bit number holds.
    ASSERT_LE(mesh.m_Vertices.size(), 32768);
    for (int k = 0; k < mesh.m_Indices.size(); k += 3) {
      // Every triangle keeps one x for its three corners.
      const float x = mesh.m_Vertices[static_cast<uint16_t>(mesh.m_Indices[k])].m_X;
      ASSERT_EQ(mesh.m_Vertices[static_cast<uint16_t>(mesh.m_Indices[k + 1])].m_X, x) << k;
      ASSERT_EQ(mesh.m_Vertices[static_cast<uint16_t>(mesh.m_Indices[k + 2])].m_X, x) << k;
    }
  }
  // The faces of all parts add up to the number written: the split neither loses nor repeats a
  // triangle.
  EXPECT_EQ(faces, triangles);
}

// A small skinned glTF: two triangles (two primitives of different
// materials, the first red with an embedded compressed image) skinned to the
// joints "B0" and "B1", vertex 0 weighted 0.5 and 0.3; clip 0 moves B0, clip
// 1 moves B1. With `unweightedB0`, every vertex hangs from B1 alone (vertex 0
// by 0.6), so that the importer gives B0, which weighs nothing, its one weight
// of 0 on vertex 0, ahead of B1's.
std::string SkinnedGltf(bool unweightedB0 = false) {
  // The whole binary buffer. The offset noted beside each block is where it starts, and the table
  // of views further down repeats these offsets, so a block that changes its size moves all the
  // later ones in both places.
  std::string bytes;
  const auto floats = [&](std::initializer_list<float> values) {
    // The bytes are copied in the host's order, which must be little-endian, as glTF requires.
    for (float v : values) bytes.append(reinterpret_cast<const char*>(&v), 4);
  };
  const auto shorts = [&](std::initializer_list<uint16_t> values) {
    for (uint16_t v : values) bytes.append(reinterpret_cast<const char*>(&v), 2);
  };
  floats({0, 0, 0, 1, 0, 0, 0, 1, 0});  // 0: positions
  if (unweightedB0) {
    shorts({1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});     // 36: joints
    floats({0.6f, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});  // 60: weights
  } else {
    shorts({0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0});        // 36: joints
    floats({0.5f, 0.3f, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0});  // 60: weights
  }
  // The fourth number is padding. Three indices take 6 bytes, and the floats that follow must
  // start at a multiple of 4: 108 + 8 = 116.
  shorts({0, 1, 2, 0});                    // 108: indices
  floats({0, 1});                          // 116: key times
  floats({0, 0, 0, 1, 2, 3});              // 124: translations
  floats({5, 0, 0, 6, 0, 0, 5, 1, 0});     // 148: positions
  // Both matrices are the identity, 64 bytes each, so the joints do not displace the mesh at rest.
  for (int joint = 0; joint < 2; ++joint)  // 184: inverse bind matrices
    floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
  // No real picture. The import hands the embedded bytes on without decoding them, and the test
  // looks for exactly this text.
  bytes += "PNGBYTES";  // 312: the embedded image
  static const char* const kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string base64;
  // Three bytes become four digits of six bits. The buffer has 320 bytes, which is 106 groups of
  // three and two bytes over, so the last group ends in one "=".
  for (size_t i = 0; i < bytes.size(); i += 3) {
    // Each byte is made unsigned before it is shifted. A plain char may be signed, and the 0x80
    // inside the float 1.0 would then spread ones over the higher bits.
    const uint32_t n = (uint8_t(bytes[i]) << 16) | (i + 1 < bytes.size() ? uint8_t(bytes[i + 1]) << 8 : 0) |
                       (i + 2 < bytes.size() ? uint8_t(bytes[i + 2]) : 0);
    base64 += kDigits[(n >> 18) & 63];
    base64 += kDigits[(n >> 12) & 63];
    base64 += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
    base64 += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
  }
  const std::string view = [&] {
    std::string v;
    // Offset and length of each view, in the order of the blocks above. Accessor n uses view n for
    // 0 to 7, and view 8 is the image. The indices count 6 bytes here, without their padding.
    const int spans[][2] = {{0, 36},   {36, 24},  {60, 48},   {108, 6}, {116, 8},
                            {124, 24}, {148, 36}, {184, 128}, {312, 8}};
    for (const auto& span : spans)
      v += std::string(v.empty() ? "" : ",") + "{\"buffer\":0,\"byteOffset\":" + std::to_string(span[0]) +
           ",\"byteLength\":" + std::to_string(span[1]) + "}";
    return v;
  }();
  // Joints, weights and indices are the same for both primitives. They differ in the accessor for
  // the positions, 0 or 6, and in the material, 0 or 1.
  const std::string primitive = R"(,"JOINTS_0":1,"WEIGHTS_0":2},"indices":3,"material":)";
  // The skin lists nodes 2 and 3, so joint 0 is B0 and joint 1 is B1. Each clip moves one of them
  // with the same two keys. The buffer is embedded as a data URI, so the text needs no other file
  // beside it.
  return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)"
         R"("nodes":[{"name":"Root","children":[1,2,3]},{"name":"Body","mesh":0,"skin":0},{"name":"B0"},{"name":"B1"}],)"
         R"("skins":[{"joints":[2,3],"inverseBindMatrices":7}],)"
         R"("textures":[{"source":0}],"images":[{"bufferView":8,"mimeType":"image/png"}],)"
         R"("materials":[{"pbrMetallicRoughness":{"baseColorFactor":[1,0,0,1],"baseColorTexture":{"index":0}}},)"
         R"({"pbrMetallicRoughness":{"baseColorFactor":[0,1,0,1]}}],)"
         R"("meshes":[{"primitives":[{"attributes":{"POSITION":0)" +
         primitive + "0}," + R"({"attributes":{"POSITION":6)" + primitive + "1}]}]," +
         R"("animations":[{"channels":[{"sampler":0,"target":{"node":2,"path":"translation"}}],)"
         R"("samplers":[{"input":4,"output":5}]},)"
         R"({"channels":[{"sampler":0,"target":{"node":3,"path":"translation"}}],"samplers":[{"input":4,"output":5}]}],)"
         R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3","min":[0,0,0],"max":[1,1,0]},)"
         R"({"bufferView":1,"componentType":5123,"count":3,"type":"VEC4"},)"
         R"({"bufferView":2,"componentType":5126,"count":3,"type":"VEC4"},)"
         R"({"bufferView":3,"componentType":5123,"count":3,"type":"SCALAR"},)"
         R"({"bufferView":4,"componentType":5126,"count":2,"type":"SCALAR","min":[0],"max":[1]},)"
         R"({"bufferView":5,"componentType":5126,"count":2,"type":"VEC3"},)"
         R"({"bufferView":6,"componentType":5126,"count":3,"type":"VEC3","min":[5,0,0],"max":[6,1,0]},)"
         R"({"bufferView":7,"componentType":5126,"count":2,"type":"MAT4"}],)"
         R"("bufferViews":[)" +
         view + "]," + R"("buffers":[{"byteLength":)" + std::to_string(bytes.size()) +
         R"(,"uri":"data:application/octet-stream;base64,)" + base64 + R"("}]})";
}

// Searches depth first, a node before its children, and answers the first match in tree order, or
// null when no node has the bone. It gives the tests an answer of their own to hold against
// BoneNodes().
const ModelNode* FindModelNodeWithBone(const ModelNode& node, int bone) {
  if (node.m_Bone == bone) return &node;
  for (const ModelNode& child : node.m_Nodes)
    if (const ModelNode* found = FindModelNodeWithBone(child, bone)) return found;
  return nullptr;
}

TEST_F(Models, ASkinnedMeshKeepsFourWeightsPerVertexAndSharedBones) {
  Write(mFolder + "skin.gltf", SkinnedGltf());
  const Loaded loaded = FromFile(mFolder + "skin.gltf");
  ASSERT_TRUE(loaded.imported);
  const RFModel& model = *loaded.format;
  ASSERT_EQ(model.m_Meshes.size(), 2);
  // One bone list for both meshes.
  EXPECT_EQ(model.m_BoneDataOffset.size(), 2);
  EXPECT_EQ(model.m_BoneDataFinal.size(), 2);
  // Both primitives hang from one skin, so their bones must be merged into one list; kept per
  // mesh, there would be four entries for two bones.
  EXPECT_TRUE(model.m_Meshes[0].m_BoneIndices == model.m_Meshes[1].m_BoneIndices);
  // The vertex weighted 0.5 and 0.3: the missing 0.2 spread over four slots.
  bool found = false;
  for (const ModelMesh& mesh : model.m_Meshes) {
    // Four slots for every vertex, used or not. The indexing by v * 4 below depends on it.
    ASSERT_EQ(mesh.m_BoneWeights.size(), mesh.m_Vertices.size() * 4);
    for (int v = 0; v < mesh.m_Vertices.size(); ++v) {
      const float* w = &mesh.m_BoneWeights[v * 4];
      if (w[0] + w[1] + w[2] + w[3] < 0.999f) ADD_FAILURE() << "weights of vertex " << v;
      // Each slot gains 0.2 / 4 = 0.05: 0.5 becomes 0.55, 0.3 becomes 0.35, and the two empty
      // slots get 0.05 each, which brings the sum back to 1.
      if (std::abs(w[0] - 0.55f) < 1e-6f) {
        found = true;
        EXPECT_NEAR(w[1], 0.35f, 1e-6f);
        EXPECT_NEAR(w[2], 0.05f, 1e-6f);
        EXPECT_NEAR(w[3], 0.05f, 1e-6f);
      }
    }
  }
  EXPECT_TRUE(found);
  // The embedded image ("*0"): an image whose only format holds its bytes;
  // the textured material keeps a white diffuse colour.
  int textured = 0;
  for (const OpenGL::ModelMaterial& material : model.m_Materials) {
    if (!material.m_TextureDiffuse) continue;
    ++textured;
    EXPECT_EQ(material.m_Diffuse, Root::ColorHDR(1, 1, 1, 1));
    ASSERT_EQ(material.m_TextureDiffuse->m_Formats.size(), 1);
    const auto files = TAV::DynamicCast<Root::RFMemoryFiles>(material.m_TextureDiffuse->m_Formats[0]);
    ASSERT_TRUE(files && files->m_Files.size() == 1);
    EXPECT_EQ(files->m_Files[0].m_Stream.Get_Data(), "PNGBYTES");
  }
  EXPECT_EQ(textured, 1);
  // Each bone's node, in the model's own tree; a node animated in one clip
  // has an entry per clip.
  RFModel& format = *loaded.format;
  const std::vector<ModelNode*>& nodes = format.BoneNodes();
  ASSERT_EQ(nodes.size(), 2u);
  for (int bone = 0; bone < 2; ++bone) {
    ASSERT_TRUE(nodes[bone]) << bone;
    // The pointer has to lead to the node in this format's tree and not to an equal copy, since
    // drawing writes its transforms there.
    EXPECT_EQ(nodes[bone], FindModelNodeWithBone(model.m_RootNode, bone));
    ASSERT_EQ(nodes[bone]->m_Animations.size(), 2) << bone;
  }
  ASSERT_EQ(model.m_Animations.size(), 2);
  // Each bone moves in one clip and rests in the other. The resting entries exist but have no
  // keys, so a clip's number can be used directly as the index: of 2 * 2 entries, two are empty.
  int empty = 0;
  for (int bone = 0; bone < 2; ++bone)
    for (const OpenGL::ModelNodeAnimation& clip : nodes[bone]->m_Animations) empty += clip.m_KeysPosition.empty();
  EXPECT_EQ(empty, 2);
}

// A weight of 0 takes no slot: the next bone of the vertex fills it, so its
// weight is not pushed aside by one that counts for nothing.
TEST_F(Models, AZeroWeightLeavesItsSlotFree) {
  // The flag selects the buffer in which every vertex hangs from B1, so B0's weight of 0 reaches
  // vertex 0 first and would take its first slot if it were counted.
  const Loaded loaded = FromMemory({{"unweighted.gltf", SkinnedGltf(true)}}, true);
  ASSERT_TRUE(loaded.imported);
  const RFModel& model = *loaded.format;
  ASSERT_EQ(model.m_BoneDataOffset.size(), 2);
  int found = 0;
  for (const ModelMesh& mesh : model.m_Meshes) {
    ASSERT_EQ(mesh.m_BoneIDs.size(), mesh.m_Vertices.size() * 4);
    for (int v = 0; v < mesh.m_Vertices.size(); ++v) {
      const float* w = &mesh.m_BoneWeights[v * 4];
      // The bone numbers are stored as floats, four to a vertex in step with the weights.
      const float* id = &mesh.m_BoneIDs[v * 4];
      // Every vertex hangs from B1 alone, in the first slot.
      EXPECT_EQ(id[0], 1.f) << v;
      for (int slot = 1; slot < 4; ++slot) EXPECT_EQ(id[slot], 0.f) << v << " " << slot;
      // Vertices weighted 1 have nothing missing and stay as they are. The one weighted 0.6 gains
      // 0.4 / 4 = 0.1 in each slot, so its first slot reads 0.7 and the others 0.1.
      if (std::abs(w[0] - 0.7f) > 1e-6f) continue;
      ++found;
      for (int slot = 1; slot < 4; ++slot) EXPECT_NEAR(w[slot], 0.1f, 1e-6f) << slot;
    }
  }
  // Vertex 0 of each of the two meshes: 0.6 with the missing 0.4 spread.
  EXPECT_EQ(found, 2);
}

// A DirectX file with one skinned triangle and a clip of 10 ticks moving
// B0; it names its rate only when `rate` is given.
std::string AnimatedXFile(const std::string& rate) {
  // The one matrix text serves the root frame, the bone and the skin's offset, so nothing in the
  // file moves the triangle except the clip.
  const std::string identity = "1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;";
  // An empty rate leaves out the whole AnimTicksPerSecond block; a block without a number would be
  // a different case from a file that says nothing.
  return "xof 0303txt 0032\n" + (rate.empty() ? std::string() : "AnimTicksPerSecond { " + rate + "; }\n") +
         "Frame Root {\n FrameTransformMatrix { " + identity + " }\n Frame B0 { FrameTransformMatrix { " + identity +
         " } }\n Mesh Body {\n  3;\n  0.0;0.0;0.0;,\n  1.0;0.0;0.0;,\n  0.0;1.0;0.0;;\n  1;\n  3;0,1,2;;\n"
         "  XSkinMeshHeader { 1; 1; 1; }\n  SkinWeights { \"B0\"; 3; 0,1,2; 1.0,1.0,1.0; " +
         identity +
         " }\n }\n}\n"
         "AnimationSet Walk {\n Animation {\n  {B0}\n  AnimationKey { 2; 2; 0;3;0.0,0.0,0.0;;, 10;3;1.0,2.0,3.0;;; }\n"
         " }\n}\n";
}

TEST_F(Models, AClipWithoutARateRunsAt24TicksPerSecond) {
  const struct {
    const char* rate;
    double frequency;
  } cases[] = {{"", 24}, {"30", 30}};
  // The keys stand at ticks 0 and 10, so the duration is 10 in both rows: the rate changes how
  // fast the clip runs and not its length in ticks.
  for (const auto& c : cases) {
    const Loaded loaded = FromMemory({{"walk.x", AnimatedXFile(c.rate)}}, true);
    ASSERT_TRUE(loaded.imported) << c.rate;
    ASSERT_EQ(loaded.format->m_Animations.size(), 1) << c.rate;
    EXPECT_EQ(loaded.format->m_Animations[0].m_Frequency, c.frequency) << c.rate;
    EXPECT_EQ(loaded.format->m_Animations[0].m_Duration, 10) << c.rate;
  }
}

// The importer stops the program on a glTF skin without inverse bind
// matrices (which the format allows): such a file is refused before it is
// read, from plain files as from memory.
TEST_F(Models, AGltfSkinWithoutInverseBindMatricesIsRefused) {
  std::string gltf = SkinnedGltf();
  const std::string matrices = ",\"inverseBindMatrices\":7";
  // Makes sure that the text to cut out is there. If SkinnedGltf() came to write it differently,
  // erase() would throw on the position npos.
  ASSERT_NE(gltf.find(matrices), std::string::npos);
  // Just the skin's reference goes; the accessor and its bytes stay in the file, which remains
  // well-formed glTF.
  gltf.erase(gltf.find(matrices), matrices.size());
  Write(mFolder + "bare.gltf", gltf);
  for (const bool memory : {false, true}) {
    LogCapture log;
    const Loaded loaded = memory ? FromMemory({{"bare.gltf", gltf}}, true) : FromFile(mFolder + "bare.gltf");
    EXPECT_FALSE(loaded.imported) << memory;
    EXPECT_TRUE(log.Has(TAV::Level::Warning, "Failed to load model: a glTF skin without inverse bind matrices"));
    EXPECT_TRUE(loaded.format->m_Meshes.empty());
  }
}

// A PLY triangle's header and body, text or binary.
std::string PlyHeader(const char* format, const char* faceCount = "1") {
  // Declares three vertices of three floats each, then faces as a list: one byte with the number
  // of corners, followed by that many 32-bit indices. The bodies in the tests below are written to
  // fit this.
  return std::string("ply\nformat ") + format +
         " 1.0\ncomment a triangle\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
         "element face " +
         faceCount + "\nproperty list uchar int vertex_indices\nend_header\n";
}

// Copies each value in the host's byte order and turns it round for the big-endian form, so it is
// right on a little-endian host, where the unturned bytes are the little-endian form.
template <class T> std::string PlyBytes(std::initializer_list<T> values, bool big) {
  std::string bytes;
  for (const T value : values) {
    char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof(T));
    if (big) std::reverse(raw, raw + sizeof(T));
    bytes.append(raw, sizeof(T));
  }
  return bytes;
}

std::string BinaryPlyTriangle(bool big, int32_t last = 2, uint8_t count = 3) {
  // The intact body has 36 + 1 + 12 = 49 bytes. The two parameters damage it: a count of 200
  // announces more indices than the three that follow, and a last index of 3 is one past the
  // vertices 0 to 2.
  return PlyHeader(big ? "binary_big_endian" : "binary_little_endian") +
         PlyBytes<float>({0, 0, 0, 1, 0, 0, 0, 1, 0}, big) + PlyBytes<uint8_t>({count}, big) +
         PlyBytes<int32_t>({0, 1, last}, big);
}

// A PLY file, text or binary, imports as a triangle, from plain files and
// from a memory file without a name (as a package entry holds it).
TEST_F(Models, APlyFileImports) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {{"text", PlyHeader("ascii") + "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n"},
               {"text with CR LF", PlyHeader("ascii") + "0 0 0\r\n1 0 0\r\n0 1 0\r\n3 0 1 2\r\n"},
               {"little-endian", BinaryPlyTriangle(false)},
               {"big-endian", BinaryPlyTriangle(true)}};
  for (const auto& c : cases) {
    Write(mFolder + "tri.ply", c.bytes);
    for (const bool memory : {false, true}) {
      LogCapture log;
      // The memory file has no name, so here PLY must be recognised by its content, while the
      // plain file also has its extension.
      const Loaded loaded = memory ? FromMemory({{"", c.bytes}}, false) : FromFile(mFolder + "tri.ply");
      ASSERT_TRUE(loaded.imported) << c.name << " " << memory << "\n" << ::testing::PrintToString(log.Messages());
      ASSERT_EQ(loaded.format->m_Meshes.size(), 1) << c.name;
      EXPECT_EQ(loaded.format->m_Meshes[0].m_Indices.size(), 3) << c.name;
    }
  }
}

// The importer's PLY reader never returns from a header without its end,
// stops the process on a body that ends early, and reads outside its memory
// for counts past the bytes and indices past the vertices: such files are
// refused before it reads them. Each import runs in a child process, so
// that a hang or a crash fails the case instead of the run.
TEST_F(Models, DamagedPlyFilesAreRefusedWithoutStoppingTheProcess) {
  const std::string text = PlyHeader("ascii");
  const std::string vertices = "0 0 0\n1 0 0\n0 1 0\n";
  const std::string binary = BinaryPlyTriangle(false);
  // Each row damages one thing and gives the reason that must stand in the log. For example, the
  // binary file cut 8 bytes after its header ends inside the first vertex, which takes 12; the
  // strips row has a sound body and is refused for its kind of element.
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"a header without its end", text.substr(0, text.find("end_header")), "a header without \"end_header\""},
      {"a body that stops after a vertex", text + "0 0 0\n", "a body that does not hold what its header declares"},
      {"binary vertices cut short", binary.substr(0, PlyHeader("binary_little_endian").size() + 8),
       "a body that does not hold what its header declares"},
      {"a binary list longer than the bytes", BinaryPlyTriangle(false, 2, 200),
       "a body that does not hold what its header declares"},
      {"a face index past the vertices", text + vertices + "3 0 1 2000000000\n", "a face index past the vertices"},
      {"a negative face index", text + vertices + "3 0 1 -1\n", "a face index past the vertices"},
      {"a binary face index past the vertices", BinaryPlyTriangle(true, 3), "a face index past the vertices"},
      {"an instance split over two lines", text + vertices + "3 0 1\n2\n",
       "a body that does not hold what its header declares"},
      {"a blank line between CR LF lines", text + "0 0 0\r\n\r\n1 0 0\r\n0 1 0\r\n3 0 1 2\r\n",
       "a text body with blank lines or stray carriage returns"},
      {"lines that end in lone carriage returns", text + "0 0 0\r1 0 0\r0 1 0\r3 0 1 2\r",
       "a text body with blank lines or stray carriage returns"},
      {"a value that is no number", text + "0 0 x\n1 0 0\n0 1 0\n3 0 1 2\n",
       "a body that does not hold what its header declares"},
      {"a face without vertices", text + vertices + "0\n", "a face without vertices"},
      {"a binary face without vertices", BinaryPlyTriangle(false, 2, 0), "a face without vertices"},
      {"triangle strips",
       "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\n"
       "property float z\nelement tristrips 1\nproperty list int int vertex_indices\nend_header\n" +
           vertices + "4 0 1 -1 2\n",
       "triangle strips, which the importer cannot read safely"},
      {"an element without properties", "ply\nformat ascii 1.0\nelement vertex 2000000000\nend_header\n",
       "an element without properties"},
      {"a property of no known type", "ply\nformat ascii 1.0\nelement vertex 1\nproperty quad x\nend_header\n0\n",
       "a property of an unknown type"},
      {"a property before any element", "ply\nformat ascii 1.0\nproperty float x\nend_header\n",
       "a property before any element"},
      {"no format", "ply\nelement vertex 0\nend_header\n", "no format line"},
      {"a vertical tab after the header's end", "ply\nformat ascii 1.0\nend_header\vl",
       "a header line with a vertical tab or form feed"},
  };
  for (const auto& c : cases) {
    Write(mFolder + "bad.ply", c.bytes);
    for (const bool memory : {false, true}) {
      // The child inherits the file just written and the case's bytes, and does one import.
      // Expectations that fail in the child would not reach the parent, so the outcome travels as
      // the exit status.
      const pid_t pid = fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        LogCapture log;
        const Loaded loaded = memory ? FromMemory({{"", c.bytes}}, false) : FromFile(mFolder + "bad.ply");
        const bool refused =
            !loaded.imported && loaded.format->m_Meshes.empty() &&
            log.Has(TAV::Level::Warning, std::string("Failed to load model: a damaged PLY file (") + c.reason + ")");
        // _exit() ends the child at once, without running the exit handlers and static destructors
        // that it inherited from the test program.
        _exit(refused ? 0 : 3);
      }
      const int status = WaitForChild(pid, std::chrono::seconds(60));
      // A negative status means the time ran out: the child is killed and then waited for, so that
      // neither a hanging process nor a zombie is left. The comma puts both calls under the if.
      if (status < 0) kill(pid, SIGKILL), WaitForChild(pid, std::chrono::seconds(10));
      EXPECT_EQ(status, 0) << c.name << (memory ? " (memory)" : " (file)")
                           << ": -1 hung, 128 crashed, 3 imported or logged otherwise";
    }
  }
}

// A file whose content is PLY but whose name says nothing goes through the
// same check; one whose name says PLY and whose content is not is refused.
TEST_F(Models, ThePlyCheckGoesByContentAndByName) {
  // The extension alone sends this file to the PLY check, which then finds no header.
  Write(mFolder + "named.ply", "this is no model\n");
  LogCapture log;
  EXPECT_FALSE(FromFile(mFolder + "named.ply").imported);
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Failed to load model: a damaged PLY file (no PLY header)"));
  const std::string text = PlyHeader("ascii");
  // Here the name says nothing and the content decides: the header declares three vertices, and
  // the body holds one.
  EXPECT_FALSE(FromMemory({{"data.bin", text + "0 0 0\n"}}, true).imported);
  EXPECT_TRUE(log.Has(TAV::Level::Warning,
                      "Failed to load model: a damaged PLY file (a body that does not hold what its header declares)"));
}

// A binary glTF packed as a package entry (a memory file without a name)
// imports from its bytes alone, as does a glTF text with embedded buffers.
TEST_F(Models, ASelfContainedGltfImportsFromAnUnnamedMemoryFile) {
  const std::string box = "/usr/share/assimp/models/glTF2/BoxTextured-glTF-Binary/BoxTextured.glb";
  std::ifstream file(box, std::ios::binary);
  // The models come from an installed package. Without it the test fails here, with a hint on how
  // to get them, and does not pass unnoticed.
  ASSERT_TRUE(file) << box << " (scripts/install-deps installs assimp-testmodels)";
  // The extra parentheses around the first iterator are needed: without them this line would
  // declare a function instead of reading the file into a string.
  const std::string glb((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const std::string embedded = "/usr/share/assimp/models/glTF2/BoxTextured-glTF-Embedded/BoxTextured.gltf";
  std::ifstream text(embedded, std::ios::binary);
  ASSERT_TRUE(text) << embedded;
  const std::string gltf((std::istreambuf_iterator<char>(text)), std::istreambuf_iterator<char>());
  for (const std::string* bytes : {&glb, &gltf}) {
    LogCapture log;
    const Loaded loaded = FromMemory({{"", *bytes}}, false);
    ASSERT_TRUE(loaded.imported) << ::testing::PrintToString(log.Messages());
    ASSERT_EQ(loaded.format->m_Meshes.size(), 1);
    // A box with its own corners on each side has 6 * 4 = 24 vertices, and two triangles a side
    // give 6 * 2 * 3 = 36 indices.
    EXPECT_EQ(loaded.format->m_Meshes[0].m_Vertices.size(), 24);
    EXPECT_EQ(loaded.format->m_Meshes[0].m_Indices.size(), 36);
    ASSERT_EQ(loaded.format->m_Materials.size(), 1);
    EXPECT_TRUE(loaded.format->m_Materials[0].m_TextureDiffuse) << "the embedded texture";
    // Not one message: a file that holds everything it needs must not set off a search for a
    // buffer or texture elsewhere.
    EXPECT_TRUE(log.Messages().empty()) << ::testing::PrintToString(log.Messages());
  }
}

TEST_F(Models, ACopyPointsIntoItsOwnTree) {
  TAV::StrongPtr<RFModel> source = RFModel::Func__New();
  source->m_BoneDataOffset.resize(2);
  source->m_BoneDataFinal.resize(2);
  source->m_RootNode.m_Nodes.resize(2);
  // Bone 1 is named by two nodes, this one and the child of the other. The first in tree order is
  // the one that counts.
  source->m_RootNode.m_Nodes[0].m_Bone = 1;
  source->m_RootNode.m_Nodes[1].m_Bone = 0;
  source->m_RootNode.m_Nodes[1].m_Nodes.resize(1);
  source->m_RootNode.m_Nodes[1].m_Nodes[0].m_Bone = 1;
  // Asked before copying, so that any node pointers the source keeps are already filled in. A copy
  // that took them over unchanged would point into the source's tree.
  ASSERT_EQ(source->BoneNodes()[1], &source->m_RootNode.m_Nodes[0]);
  RFModel copy(*source);
  TAV::StrongPtr<RFModel> assigned = RFModel::Func__New();
  *assigned = *source;
  // The source goes away before the copies are asked, so a node pointer into its tree would now be
  // dangling. Copy construction and assignment are both checked.
  source.reset();
  for (RFModel* model : {&copy, assigned.get()}) {
    const std::vector<ModelNode*>& nodes = model->BoneNodes();
    ASSERT_EQ(nodes.size(), 2u);
    EXPECT_EQ(nodes[0], &model->m_RootNode.m_Nodes[1]);
    EXPECT_EQ(nodes[1], &model->m_RootNode.m_Nodes[0]);
    EXPECT_EQ(nodes[1]->m_Bone, 1);
  }
}

// A sprite data's side of the texture lookup: two assets and their images.
struct FakeSpriteAsset : OpenGL::ModelTextureAsset {
  // Entry n of the paths goes with entry n of the image numbers. Both arrays are handed out by
  // reference, so the lookup can add what it found and read it again next time.
  String name;
  int32_t image = -1;
  TAV::StringArray paths;
  TAV::Array<int32_t> indices;
  String Name() override { return name; }
  int32_t ImageIndex() override { return image; }
  TAV::StringArray& ModelTexturePaths() override { return paths; }
  TAV::Array<int32_t>& ModelTextureImageIndices() override { return indices; }
};

// Deriving from Root::Instance lets it stand as a model's parent, and through that parent the
// lookup reaches the texture source.
class FakeSprites : public TAV::ApiObject<FakeSprites, Root::Instance>, public OpenGL::ModelTextureSource {
 public:
  ImageState Images() override { return state; }
  int32_t ImageCount() override { return static_cast<int32_t>(images.size()); }
  TAV::StrongPtr<Root::Image> ImageAt(int32_t index) override { return images[index]; }
  OpenGL::ModelTextureAsset* GetAssetFor(const TAV::StrongPtr<Root::Resource>& resource) override {
    // Image n belongs to asset n. For any other resource, such as the model itself, the answer is
    // modelAsset, where the lookup remembers the textures it has found.
    ++assetQueries;
    for (size_t i = 0; i < images.size(); ++i)
      if (images[i] == resource) return &assets[i];
    return &modelAsset;
  }
  int32_t AssetCount() override {
    // A search through the assets has to ask for their number first, so counting these calls
    // counts the searches.
    ++scans;
    return static_cast<int32_t>(assets.size());
  }
  OpenGL::ModelTextureAsset* AssetAt(int32_t index) override { return &assets[index]; }

  ImageState state = ImageState::Ready;
  std::vector<TAV::StrongPtr<Root::Image>> images;
  std::vector<FakeSpriteAsset> assets;
  FakeSpriteAsset modelAsset;
  int assetQueries = 0;
  int scans = 0;
};

TEST_F(Models, TexturesAreFoundInTheSpriteDataBeforeTheFiles) {
  TAV::StrongPtr<FakeSprites> sprites = TAV::NewObject<FakeSprites>();
  sprites->images = {Root::Image::Func__New(), Root::Image::Func__New()};
  sprites->assets.resize(2);
  sprites->assets[0].name = "wood.png";
  sprites->assets[0].image = 0;
  // Both names are endings of the path "models/dark/wood.png". Image 1 is expected, the one whose
  // name also matches the folder, although "wood.png" comes first in the list.
  sprites->assets[1].name = "dark/wood.png";
  sprites->assets[1].image = 1;
  Loaded loaded = NewModel();
  // The sprite data has to be the model's parent, since the lookup gets no other reference to it.
  // The null arguments leave it without any files to fall back on.
  loaded.model->m_ParentInstance = sprites;
  EXPECT_EQ(OpenGL::ResolveModelTexture(loaded.model, nullptr, nullptr, nullptr, "models/dark/wood.png"),
            sprites->images[1]);
  ASSERT_EQ(sprites->modelAsset.paths.size(), 1);
  EXPECT_EQ(sprites->modelAsset.indices[0], 1);
  // Again: the stored index, without a scan.
  const int scans = sprites->scans;
  EXPECT_EQ(OpenGL::ResolveModelTexture(loaded.model, nullptr, nullptr, nullptr, "models/dark/wood.png"),
            sprites->images[1]);
  EXPECT_EQ(sprites->scans, scans);
  // Still loading: no image, and only the conversion log's Debug line.
  sprites->state = OpenGL::ModelTextureSource::ImageState::Loading;
  for (const bool conversions : {false, true}) {
    Root::gSystemLogOptions.m_LogResourceConversions = conversions;
    LogCapture log;
    EXPECT_FALSE(OpenGL::ResolveModelTexture(loaded.model, nullptr, nullptr, nullptr, "wood.png"));
    // An exact count, so that a texture whose images are still loading is not also reported as one
    // that could not be located.
    EXPECT_EQ(log.Count(), conversions ? 1u : 0u);
    EXPECT_EQ(log.Has(TAV::Level::Debug, "Delaying import to reload with pending sprite texture: wood.png"),
              conversions);
  }
  // The option is global and would otherwise stay on for the tests that run after this one.
  Root::gSystemLogOptions.m_LogResourceConversions = false;
}

TEST_F(Models, TexturesAreFoundAmongTheAuxiliaryFiles) {
  Loaded loaded = NewModel();
  loaded.model->m_AuxPaths.push_back("m.obj");
  loaded.model->m_AuxPaths.push_back("wood.png");
  TAV::StrongPtr<Root::RFMemoryFiles> memory = Root::RFMemoryFiles::Func__New();
  // Memory file n goes with auxiliary path n. File 0, the model's own, stays empty here, so the
  // bytes can come only from the entry for "wood.png".
  memory->m_Files.resize(2);
  memory->m_Files[1].m_Stream.Set_Data("PNG bytes");
  const TAV::StrongPtr<Root::Image> image =
      OpenGL::ResolveModelTexture(loaded.model, nullptr, nullptr, memory, "textures\\Wood.PNG");
  ASSERT_TRUE(image);
  ASSERT_EQ(image->m_Formats.size(), 1);
  const auto files = TAV::DynamicCast<Root::RFMemoryFiles>(image->m_Formats[0]);
  ASSERT_TRUE(files);
  EXPECT_EQ(files->m_Files[0].m_Stream.Get_Data(), "PNG bytes");
  // An image the model holds for the file comes first.
  loaded.model->m_AuxImages.resize(2);
  loaded.model->m_AuxImages[1] = Root::Image::Func__New();
  EXPECT_EQ(OpenGL::ResolveModelTexture(loaded.model, nullptr, nullptr, memory, "wood.png"),
            loaded.model->m_AuxImages[1]);
  LogCapture log;
  EXPECT_FALSE(OpenGL::ResolveModelTexture(loaded.model, nullptr, nullptr, memory, "stone.png"));
  EXPECT_TRUE(log.Has(TAV::Level::Warning, "Could not locate model texture: stone.png"));
}

}  // namespace
}  // namespace tavtest

namespace tavtest {
namespace {

using ModelsLua = OpenGLHost;

TEST_F(ModelsLua, AScriptMakesVerticesAndMeshes) {
  // The five vertices lie at x = 1 to 5, so the box is 5 - 1 = 4 wide. The root node has to name
  // mesh 0 before the box is read, because the box is gathered through the nodes and a mesh that
  // no node names adds nothing.
  EXPECT_EQ(Try("local v = OpenGL.ModelMeshVertex._New6(Root.Vector3._New2(1, 2, 3), Root.Vector2._New2(4, 5)) "
                "assert(v.X == 1 and v.TU0 == 4 and v.Color.Red == 1 and v.Specular.Alpha == 0) "
                "v.Position = Root.Vector3._New2(7, 8, 9) assert(v.Z == 9) "
                "local m = OpenGL.ModelMesh._New() "
                "for i = 1, 5 do m:_Add_Vertices(OpenGL.ModelMeshVertex._New7(i, 0, 0, 0, 0)) end "
                "m:UpdateMetrics() "
                "assert(m:_Size_Indices() == 5 and m.MaxIndex == 4 and m.Faces == 1) "
                "local node = OpenGL.ModelNode._New() assert(node.Bone == -1) "
                "assert(OpenGL.ModelNodeAnimationKeyVector4._New().Value.W == 1) "
                "local f = OpenGL.RFModel._New() f:_Add_Meshes(m) assert(f:_Size_Meshes() == 1) "
                "local root = OpenGL.ModelNode._New() root:_Add_MeshIndices(0) f.RootNode = root "
                "assert(f.BoundingBox.Width == 4)"),
            "");
  // One argument short of the smallest number this constructor takes. The script gets an error
  // that names the function and the range; the absent value is not filled in with a default.
  EXPECT_EQ(Try("OpenGL.ModelMeshVertex._New3(1, 2, 3, 4, 5)"),
            "Function 'OpenGL::ModelMeshVertex::_New3' expected 6 to 14 arguments, but 5 was provided.");
}

}  // namespace
}  // namespace tavtest
