/*
 * Loads a 3D model through Assimp and copies the resulting scene into the materials, meshes,
 * bones, animations and node tree held by RFModel. Func_Import picks an I/O handler for files on
 * disk or files in memory, checks the main file's bytes, lets Assimp read and post-process it, and
 * then walks the scene with a ModelImport. Meshes must be converted before nodes, because the mesh
 * pass fills the bone name table that the node pass looks names up in. The bone pointers collected
 * on the way point into RFModel's own node tree, and BoneNodes rebuilds them when their count no
 * longer matches the bone matrices.
 */
#include "plugins/opengl/model/RFModel.h"

#include <assimp/BaseImporter.h>
#include <assimp/DefaultIOSystem.h>
#include <assimp/MemoryIOWrapper.h>
#include <assimp/config.h>
#include <assimp/importerdesc.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include <cctype>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "base/Log.h"
#include "base/SerialMembers.h"
#include "model/ArrayAccessors.h"
#include "model/api/APINode.h"
#include "model/filesystem/Filesystem.h"
#include "model/text/Text.h"
#include "plugins/opengl/model/ModelCheck.h"
#include "plugins/opengl/model/ModelFiles.h"

namespace OpenGL {

TAV_DEFINE_MEMBERS(RFModel, OPENGL_RF_MODEL_MEMBERS)
TAV_DEFINE_OBJECT_SCHEME(RFModel, Root::ResourceFormat, OPENGL_RF_MODEL_MEMBERS)

namespace {

// Ties kModelImportFlags to the named Assimp steps at compile time, so changing one side alone
// stops the build. Later code leans on these steps: Mesh expects triangles sorted apart from
// points and lines, and its index reversal comes on top of FlipWindingOrder, so dropping that flag
// would turn every triangle around.
static_assert(kModelImportFlags ==
              (aiProcess_CalcTangentSpace | aiProcess_JoinIdenticalVertices | aiProcess_MakeLeftHanded |
               aiProcess_Triangulate | aiProcess_GenSmoothNormals | aiProcess_SplitLargeMeshes |
               aiProcess_LimitBoneWeights | aiProcess_ImproveCacheLocality | aiProcess_RemoveRedundantMaterials |
               aiProcess_SortByPType | aiProcess_FindDegenerates | aiProcess_FindInvalidData | aiProcess_GenUVCoords |
               aiProcess_TransformUVCoords | aiProcess_FindInstances | aiProcess_OptimizeMeshes |
               aiProcess_OptimizeGraph | aiProcess_FlipUVs | aiProcess_FlipWindingOrder));
// Indices are stored as int16_t, so this is the largest one that survives the cast; 32768 would
// turn into -32768.
constexpr int kModelLargestIndex = 32767;

// The match is exact, so "wb" and "r+" are not read modes, and a null mode is not one either. The
// memory handler refuses to open in other modes, while the file handler only leaves such opens
// unrecorded.
bool IsModelReadMode(const char* mode) {
  return mode && (std::strcmp(mode, "rb") == 0 || std::strcmp(mode, "rt") == 0 || std::strcmp(mode, "r") == 0);
}

// Plain files: only paths the safe-path rule accepts, resolved against the
// model file's folder, are opened (and exist); each opened file is recorded.
class ModelFileIOSystem : public Assimp::DefaultIOSystem {
 public:
  ModelFileIOSystem(String folder, std::function<void(const String&, const String&)> record)
      : mFolder(std::move(folder)), mRecord(std::move(record)) {}
  bool Exists(const char* file) const override {
    const String path = SafeModelFilePath(mFolder, file ? file : "", false);
    return !path.empty() && Assimp::DefaultIOSystem::Exists(path.c_str());
  }
  // The callback runs only once the stream is really open, so names that Assimp merely probes for
  // leave no entry. It gets both the name as asked and the resolved path.
  Assimp::IOStream* Open(const char* file, const char* mode) override {
    const String asked = file ? file : "";
    const String path = SafeModelFilePath(mFolder, asked, true);
    if (path.empty()) return nullptr;
    Assimp::IOStream* stream = Assimp::DefaultIOSystem::Open(path.c_str(), mode);
    if (stream && IsModelReadMode(mode)) mRecord(asked, path);
    return stream;
  }

 private:
  String mFolder;
  std::function<void(const String&, const String&)> mRecord;
};

// Memory files: memory file i is auxiliary file i, found by file name; the
// streams read the memory files' bytes without owning them.
class ModelMemoryIOSystem : public Assimp::IOSystem {
 public:
  // Both arguments are kept as references, so the model and the memory files must outlive this
  // handler and the importer that owns it.
  ModelMemoryIOSystem(const Root::Model& model, const Root::RFMemoryFiles& files) : mModel(model), mFiles(files) {}
  // The main file read under a name with the extension its content
  // declares, where its own name has none.
  void SetMainAlias(String alias, String path) {
    // From here on a request for the alias is looked up under the real path. With path "null" and
    // extension "glb", Assimp asks for "null.glb" and Find searches for "null". An empty alias
    // switches the substitution off.
    mAlias = std::move(alias);
    mAliased = std::move(path);
  }
  bool Exists(const char* file) const override { return Find(file ? file : "") != -1; }
  char getOsSeparator() const override { return '/'; }
  Assimp::IOStream* Open(const char* file, const char* mode) override {
    if (!IsModelReadMode(mode)) return nullptr;
    const String path = file ? file : "";
    const int32_t index = Find(path);
    // Find answers with a position in the model's list of paths, which can be longer than the list
    // of memory files, so the upper bound is checked as well as -1.
    if (index < 0 || index >= mFiles.m_Files.size()) {
      TAV::Log(0, TAV::Level::Warning, "Could not locate model auxiliary file: " + path);
      return nullptr;
    }
    const String& data = mFiles.m_Files[index].m_Stream.Get_Data();
    return new Assimp::MemoryIOStream(reinterpret_cast<const uint8_t*>(data.data()), data.size(), false);
  }
  void Close(Assimp::IOStream* stream) override { delete stream; }

 private:
  int32_t Find(const String& path) const {
    return FindModelFile(mModel, !mAlias.empty() && path == mAlias ? mAliased : path);
  }

  const Root::Model& mModel;
  const Root::RFMemoryFiles& mFiles;
  String mAlias;
  String mAliased;
};

bool IsPlyPath(const String& path) {
  return Root::Text::Func_Equals(Root::Filesystem::Func_GetExtension(path), ".ply", false);
}

// The importer without its PLY reader, which would otherwise take a file
// by the word "ply" near its start, whatever its name, unchecked.
void RemovePlyReader(Assimp::Importer& importer) {
  // The reader is recognised by an extension list that is exactly "ply". The loop returns right
  // after the removal, since unregistering shifts the positions it is counting through.
  for (size_t i = 0; i < importer.GetImporterCount(); ++i) {
    const aiImporterDesc* info = importer.GetImporterInfo(i);
    if (!info || !info->mFileExtensions || std::strcmp(info->mFileExtensions, "ply") != 0) continue;
    Assimp::BaseImporter* reader = importer.GetImporter(i);
    // An unregistered reader is no longer the importer's to delete.
    if (reader && importer.UnregisterLoader(reader) == AI_SUCCESS) delete reader;
    return;
  }
}

// The bytes of the model file an import reads first.
String ModelMainFileBytes(const String& path, const Root::Model& model, const Root::RFMemoryFiles* memory) {
  if (memory) {
    // A name that is not found, or one without a matching memory file, gives an empty string
    // rather than an error.
    const int32_t index = FindModelFile(model, path);
    return index >= 0 && index < memory->m_Files.size() ? memory->m_Files[index].m_Stream.Get_Data() : String();
  }
  std::ifstream file(path, std::ios::binary);
  // Zero-filled, so that a file shorter than four bytes is compared against zeros and not against
  // leftover memory. A file that cannot be opened reads nothing and returns empty through the
  // gcount test. Leading white space counts as possible glTF text because JSON may begin with it,
  // and a .ply name is enough by itself, so that a PLY file with a wrong start still reaches the
  // check.
  char magic[4] = {};
  file.read(magic, 4);
  // Only a glTF text or binary and a PLY file are read whole: they are
  // checked before the import.
  if (file.gcount() < 1 ||
      (magic[0] != '{' && !std::isspace(static_cast<unsigned char>(magic[0])) && std::memcmp(magic, "glTF", 4) != 0 &&
       std::memcmp(magic, "ply", 3) != 0 && !IsPlyPath(path)))
    return {};
  // The probe above consumed the first four bytes; without going back, the checks would see a file
  // that lacks its magic.
  file.seekg(0);
  return String(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Assimp's row-major matrix into the row-vector convention: taken in memory
// order, then transposed.
Root::Matrix4x4 ModelMatrixOf(const aiMatrix4x4& matrix) {
  // Assimp keeps the translation in the fourth column, which is elements 3, 7 and 11 in memory.
  // The transpose moves it to elements 12, 13 and 14, the fourth row, where a row vector
  // multiplied from the left picks it up.
  Root::Matrix4x4 taken;
  static_assert(sizeof(Root::Matrix4x4) == sizeof(aiMatrix4x4));
  std::memcpy(static_cast<void*>(&taken), &matrix, sizeof(taken));
  return taken.Get_Transposed();
}

Root::ColorHDR ModelColorOf(const aiColor4D& color) { return Root::ColorHDR(color.r, color.g, color.b, color.a); }

// One import's state: the scene, the sources and the bone table.
struct ModelImport {
  RFModel& format;
  // Owned by the importer, so it is valid only while the importer in Func_Import lives.
  const aiScene* scene;
  TAV::StrongPtr<Root::Model> model;
  TAV::StrongPtr<Root::RFFilenames> files;
  TAV::StrongPtr<Root::RFMemoryFiles> memory;
  // Maps a bone name to its index across all meshes of the import. The same index addresses
  // boneNodes and the format's m_BoneDataOffset and m_BoneDataFinal, so all of them have to grow
  // together.
  std::map<std::string, int32_t> bones;
  std::vector<ModelNode*> boneNodes;

  // Sets found when the material names a texture of this type, even if resolving it yields no
  // image. Only the first texture of the type is looked at.
  TAV::StrongPtr<Root::Image> Texture(const aiMaterial* material, aiTextureType type, bool& found) {
    aiString path;
    found = aiGetMaterialTexture(material, type, 0, &path) == AI_SUCCESS;
    return found ? ResolveModelTexture(model, scene, files, memory, path.C_Str()) : TAV::StrongPtr<Root::Image>();
  }

  ModelMaterial Material(const aiMaterial* source) {
    ModelMaterial material;
    bool textured = false;
    material.m_TextureDiffuse = Texture(source, aiTextureType_DIFFUSE, textured);
    bool normals = false;
    material.m_TextureNormal = Texture(source, aiTextureType_NORMALS, normals);
    aiColor4D color(0.f, 0.f, 0.f, 0.f);
    // The diffuse colour is taken only when no diffuse texture is named; otherwise m_Diffuse keeps
    // its default.
    if (!textured && aiGetMaterialColor(source, AI_MATKEY_COLOR_DIFFUSE, &color) == AI_SUCCESS)
      material.m_Diffuse = ModelColorOf(color);
    // Has to follow the diffuse step, because ambient falls back on it. A missing ambient copies
    // diffuse whole, and a black one takes the diffuse colour with its own alpha: diffuse (0.8,
    // 0.2, 0.1) with ambient (0, 0, 0, 0.5) gives (0.8, 0.2, 0.1, 0.5). Any other ambient is used
    // as it is.
    if (aiGetMaterialColor(source, AI_MATKEY_COLOR_AMBIENT, &color) != AI_SUCCESS)
      material.m_Ambient = material.m_Diffuse;
    else if (color.r == 0.f && color.g == 0.f && color.b == 0.f)
      material.m_Ambient = Root::ColorHDR(material.m_Diffuse, color.a);
    else
      material.m_Ambient = ModelColorOf(color);
    if (aiGetMaterialColor(source, AI_MATKEY_COLOR_EMISSIVE, &color) == AI_SUCCESS)
      material.m_Emissive = ModelColorOf(color);
    if (aiGetMaterialColor(source, AI_MATKEY_COLOR_SPECULAR, &color) == AI_SUCCESS)
      material.m_Specular = ModelColorOf(color);
    ai_real value = 0;
    unsigned one = 1;
    // Opacity replaces the alpha of both colours, so it must be read after they are set.
    if (aiGetMaterialFloatArray(source, AI_MATKEY_OPACITY, &value, &one) == AI_SUCCESS)
      material.m_Diffuse.m_Alpha = material.m_Ambient.m_Alpha = value;
    // The count is both input and output: Assimp overwrites it with the number of values it wrote,
    // so it is set back to 1 before each call.
    one = 1;
    if (aiGetMaterialFloatArray(source, AI_MATKEY_SHININESS, &value, &one) == AI_SUCCESS) material.m_Power = value;
    one = 1;
    // The strength travels in the alpha of the specular colour and replaces the alpha read with
    // that colour above.
    if (aiGetMaterialFloatArray(source, AI_MATKEY_SHININESS_STRENGTH, &value, &one) == AI_SUCCESS)
      material.m_Specular.m_Alpha = value;
    return material;
  }

  // Fills two flat arrays with four slots per vertex: vertex v owns elements v * 4 to v * 4 + 3,
  // so vertex 5 uses 20 to 23. A slot pairs a bone index, stored as a float, with its weight.
  void Bones(const aiMesh* source, ModelMesh& mesh) {
    mesh.m_BoneIDs.resize(static_cast<int>(source->mNumVertices * 4));
    mesh.m_BoneWeights.resize(static_cast<int>(source->mNumVertices * 4));
    for (unsigned b = 0; b < source->mNumBones; ++b) {
      const aiBone* bone = source->mBones[b];
      // The size is taken before the insertion, so a new name gets the next free index: the first
      // bone gets 0, the second 1. A name met in an earlier mesh keeps its index and the offset
      // matrix stored then.
      auto [entry, added] = bones.emplace(bone->mName.C_Str(), static_cast<int32_t>(bones.size()));
      if (added) {
        format.m_BoneDataOffset.push_back(ModelMatrixOf(bone->mOffsetMatrix));
        format.m_BoneDataFinal.push_back(ModelMatrixOf(bone->mOffsetMatrix));
        boneNodes.push_back(nullptr);
      }
      mesh.m_BoneIndices.push_back(entry->second);
      for (unsigned w = 0; w < bone->mNumWeights; ++w) {
        const aiVertexWeight& weight = bone->mWeights[w];
        // A vertex number outside the mesh would write past the end of both arrays.
        if (weight.mVertexId >= source->mNumVertices) continue;
        float* weights = &mesh.m_BoneWeights[size_t(weight.mVertexId) * 4];
        for (int slot = 0; slot < 4; ++slot) {
          // A zero weight marks a free slot. The loop takes the first free one, and a fifth weight
          // for the same vertex is dropped.
          if (weights[slot] != 0.f) continue;
          mesh.m_BoneIDs[size_t(weight.mVertexId) * 4 + slot] = static_cast<float>(entry->second);
          weights[slot] = weight.mWeight;
          break;
        }
      }
    }
    // Each vertex's weights sum to 1: what is missing is spread over the
    // four slots.
    for (size_t v = 0; v < source->mNumVertices; ++v) {
      float* weights = &mesh.m_BoneWeights[v * 4];
      const float sum = weights[0] + weights[1] + weights[2] + weights[3];
      // A vertex without any weight stays at zero instead of being given some. For weights 0.5 and
      // 0.3 the sum is 0.8, so each slot gains 0.05 and the result is 0.55, 0.35, 0.05, 0.05.
      if (sum == 0.f || sum == 1.f) continue;
      for (int slot = 0; slot < 4; ++slot) weights[slot] += (1.f - sum) * 0.25f;
    }
  }

  ModelMesh Mesh(const aiMesh* source) {
    ModelMesh mesh;
    // Meshes of points or lines come back empty, but Func_Import still stores them, so the mesh
    // numbers held by the nodes keep matching positions in m_Meshes.
    if (source->mPrimitiveTypes != aiPrimitiveType_TRIANGLE) return mesh;
    mesh.m_MaterialIndex = static_cast<int32_t>(source->mMaterialIndex);
    mesh.m_Faces = static_cast<int32_t>(source->mNumFaces);
    mesh.m_Vertices.resize(source->mNumVertices);
    // Tangents and binormals are copied only as a pair; a mesh with just one of them gets neither.
    const bool tangents = source->mTangents && source->mBitangents;
    for (unsigned i = 0; i < source->mNumVertices; ++i) {
      ModelMeshVertex& vertex = mesh.m_Vertices[i];
      vertex.Set_Position(Root::Vector3(source->mVertices[i].x, source->mVertices[i].y, source->mVertices[i].z));
      if (source->mNormals)
        vertex.Set_Normal(Root::Vector3(source->mNormals[i].x, source->mNormals[i].y, source->mNormals[i].z));
      if (tangents) {
        vertex.Set_Tangent(Root::Vector3(source->mTangents[i].x, source->mTangents[i].y, source->mTangents[i].z));
        vertex.Set_Binormal(
            Root::Vector3(source->mBitangents[i].x, source->mBitangents[i].y, source->mBitangents[i].z));
      }
      if (source->mTextureCoords[0])
        vertex.Set_Texture0(Root::Vector2(source->mTextureCoords[0][i].x, source->mTextureCoords[0][i].y));
    }
    if (source->mNumBones > 0) Bones(source, mesh);
    // Each triangle's order reversed: a, b, c is stored c, b, a.
    mesh.m_Indices.resize(static_cast<int>(source->mNumFaces * 3));
    for (int k = 0; k < mesh.m_Indices.size(); ++k) {
      // Three consecutive k values share a face: k = 3, 4, 5 read face 1 at corners 2, 1, 0.
      const aiFace& face = source->mFaces[k / 3];
      if (face.mNumIndices != 3) {
        TAV::Log(0, TAV::Level::Error, "Failed assertion: mesh->mFaces[f / 3].mNumIndices == 3");
        continue;
      }
      const unsigned index = face.mIndices[2 - k % 3];
      // An index too large for int16_t is skipped and does not count towards m_MaxIndex.
      if (index > unsigned(kModelLargestIndex)) continue;
      mesh.m_Indices[k] = static_cast<int16_t>(index);
      mesh.m_MaxIndex = std::max<int16_t>(mesh.m_MaxIndex, static_cast<int16_t>(index));
    }
    return mesh;
  }

  // Copies one node and then its children, parent first. The bone table must be complete by now,
  // so all meshes have to be converted before the first call.
  void Node(ModelNode& target, const aiNode* source) {
    target.m_TransformationLocal = ModelMatrixOf(source->mTransformation);
    for (unsigned m = 0; m < source->mNumMeshes; ++m)
      target.m_MeshIndices.push_back(static_cast<int32_t>(source->mMeshes[m]));
    for (unsigned a = 0; a < scene->mNumAnimations; ++a) {
      const aiAnimation* animation = scene->mAnimations[a];
      for (unsigned c = 0; c < animation->mNumChannels; ++c) {
        const aiNodeAnim* channel = animation->mChannels[c];
        // Channels belong to a node by name alone, and the first match in each animation is used.
        if (channel->mNodeName != source->mName) continue;
        // Sized for all animations at the first match, so that position a is the scene's animation
        // a. A node moved only by the last of three animations gets three entries, the first two
        // empty; a node that is never animated keeps none.
        if (target.m_Animations.empty()) target.m_Animations.resize(scene->mNumAnimations);
        ModelNodeAnimation& keys = target.m_Animations[a];
        for (unsigned k = 0; k < channel->mNumPositionKeys; ++k)
          keys.m_KeysPosition.push_back(Key(channel->mPositionKeys[k]));
        for (unsigned k = 0; k < channel->mNumScalingKeys; ++k)
          keys.m_KeysScale.push_back(Key(channel->mScalingKeys[k]));
        for (unsigned k = 0; k < channel->mNumRotationKeys; ++k) {
          const aiQuatKey& key = channel->mRotationKeys[k];
          ModelNodeAnimationKeyVector4 rotation;
          rotation.m_Time = key.mTime;
          rotation.m_Value = Root::Vector4(key.mValue.x, key.mValue.y, key.mValue.z, key.mValue.w);
          keys.m_KeysOrientation.push_back(rotation);
        }
        break;
      }
    }
    const auto bone = bones.find(source->mName.C_Str());
    target.m_Bone = bone == bones.end() ? -1 : bone->second;
    // If several nodes share a bone's name, the first in parent-first order wins. RebuildBoneNodes
    // follows the same rule, so both give the same pointers.
    if (bone != bones.end() && !boneNodes[bone->second]) boneNodes[bone->second] = &target;
    // The children are allocated in one go before the recursion, because boneNodes stores their
    // addresses; growing the array child by child could move them and leave those pointers
    // dangling.
    target.m_Nodes.resize(source->mNumChildren);
    for (unsigned c = 0; c < source->mNumChildren; ++c) Node(target.m_Nodes[c], source->mChildren[c]);
  }

  static ModelNodeAnimationKeyVector3 Key(const aiVectorKey& key) {
    ModelNodeAnimationKeyVector3 copy;
    copy.m_Time = key.mTime;
    copy.m_Value = Root::Vector3(key.mValue.x, key.mValue.y, key.mValue.z);
    return copy;
  }
};

}  // namespace

// Answers true only when the owning resource is still alive and is a Model, and the offered format
// is one of the two source kinds Func_Import can handle. Any type node that is not available
// counts as no.
bool RFModel::Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) {
  const TAV::StrongPtr<Root::Resource> resource = m_Resource.lock();
  const TAV::StrongPtr<Root::APINode> modelClass = Root::Model::sType.lock();
  if (!resource || !modelClass || !format) return false;
  const TAV::StrongPtr<Root::APINode> type = resource->GetType(false).lock();
  if (!type || !type->Func_IsA(modelClass)) return false;
  const TAV::StrongPtr<Root::APINode> filenames = Root::RFFilenames::sType.lock();
  const TAV::StrongPtr<Root::APINode> memory = Root::RFMemoryFiles::sType.lock();
  return (filenames && format->Func_IsA(filenames)) || (memory && format->Func_IsA(memory));
}

// Gives code outside this file access to the memory handler. The caller owns the result and must
// keep both arguments alive as long as it is used.
Assimp::IOSystem* NewModelMemoryIOSystem(const Root::Model& model, const Root::RFMemoryFiles& files) {
  return new ModelMemoryIOSystem(model, files);
}

// Returns 1 on success and 0 on failure. The members of RFModel are replaced only after the scene
// has been read and processed, so a failed import leaves the earlier materials, meshes and nodes
// in place; the file list and auxiliary paths may have been reset by then.
int RFModel::Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) {
  TAV::StrongPtr<Root::Model> model = TAV::DynamicCast<Root::Model>(m_Resource.lock());
  if (!model || !source) return 0;
  ModelImport import{*this, nullptr, model, {}, {}, {}, {}};
  import.files = TAV::DynamicCast<Root::RFFilenames>(source);
  import.memory = import.files ? TAV::StrongPtr<Root::RFMemoryFiles>() : TAV::DynamicCast<Root::RFMemoryFiles>(source);
  Assimp::Importer importer;
  // Sets how many vertices a mesh may have before aiProcess_SplitLargeMeshes divides it, so it has
  // to be in place before post-processing runs.
  importer.SetPropertyInteger(AI_CONFIG_PP_SLM_VERTEX_LIMIT, kModelMeshVertexLimit);
  String path;
  if (import.files) {
    // A repeated import starts both lists afresh from the model file, so
    // that they stay parallel.
    if (import.files->m_Files.size() > 1) import.files->m_Files.resize(1);
    path = import.files->m_Files.empty() ? String() : import.files->m_Files[0].Get_AbsolutePath();
    model->m_AuxPaths.clear();
    model->m_AuxPaths.push_back(path);
    // An empty file list gets one entry too, so that it has the same length as m_AuxPaths before
    // the callback adds to both.
    if (import.files->m_Files.empty()) import.files->m_Files.emplace_back().m_Path = path;
    Root::RFFilenames& files = *import.files;
    Root::Model& resource = *model;
    // The importer takes ownership of the handler. The callback holds plain references, which stay
    // valid because model and import are declared before the importer and so are destroyed after
    // it.
    importer.SetIOHandler(new ModelFileIOSystem(Root::Filesystem::Func_GetDirectory(path),
                                                [&files, &resource](const String& asked, const String& absolute) {
                                                  RecordModelFile(files, resource, asked, absolute);
                                                }));
  } else if (import.memory) {
    path = model->m_AuxPaths.empty() ? String("null") : model->m_AuxPaths[0];
  } else {
    return 0;
  }
  const String bytes = ModelMainFileBytes(path, *model, import.memory.get());
  String readPath = path;
  if (import.memory) {
    auto* memory = new ModelMemoryIOSystem(*model, *import.memory);
    // A self-contained file without an extension in its name (a package
    // entry's "null") is read by the extension its content declares.
    const String extension =
        Root::Filesystem::Func_GetExtension(path).empty() ? ModelExtensionOfContent(bytes) : String();
    if (!extension.empty()) {
      readPath = path + "." + extension;
      memory->SetMainAlias(readPath, path);
    }
    importer.SetIOHandler(memory);
  }
  if (!ModelSkinsReadable(bytes)) {
    TAV::Log(0, TAV::Level::Warning, "Failed to load model: a glTF skin without inverse bind matrices");
    return 0;
  }
  // Either the content or the name is enough to make a file PLY, and then it must pass
  // PlyModelFault before Assimp sees it. For everything else the PLY reader is taken out.
  if (IsPlyModel(bytes) || IsPlyPath(readPath)) {
    const String fault = PlyModelFault(bytes);
    if (!fault.empty()) {
      TAV::Log(0, TAV::Level::Warning, "Failed to load model: a damaged PLY file (" + fault + ")");
      return 0;
    }
  } else {
    RemovePlyReader(importer);
  }
  // Read first, processed after: a reader can answer a scene without a
  // node tree for a damaged file, and the processing steps stop the
  // program on one (an assertion of the library).
  import.scene = importer.ReadFile(readPath, 0);
  if (import.scene && !import.scene->mRootNode) {
    TAV::Log(0, TAV::Level::Warning, "Failed to load model: the file holds no node tree");
    return 0;
  }
  // Processing can fail and return null as well, so the test below covers both the read and this
  // step.
  if (import.scene) import.scene = importer.ApplyPostProcessing(kModelImportFlags);
  if (!import.scene) {
    TAV::Log(0, TAV::Level::Warning, String("Failed to load model: ") + importer.GetErrorString());
    return 0;
  }
  const aiScene* scene = import.scene;
  TAV::Array<ModelMaterial> materials;
  for (unsigned i = 0; i < scene->mNumMaterials; ++i) materials.push_back(import.Material(scene->mMaterials[i]));
  m_Materials = std::move(materials);
  // The bone matrices are cleared before the mesh loop because Bones appends to them while
  // counting from 0; leftover entries would shift every index.
  m_Meshes.clear();
  m_BoneDataOffset.clear();
  m_BoneDataFinal.clear();
  for (unsigned i = 0; i < scene->mNumMeshes; ++i) m_Meshes.push_back(import.Mesh(scene->mMeshes[i]));
  m_Animations.clear();
  for (unsigned i = 0; i < scene->mNumAnimations; ++i) {
    ModelAnimation& animation = m_Animations.emplace_back();
    animation.m_Duration = scene->mAnimations[i]->mDuration;
    // A rate of 0 means the file gives none, and 24 ticks per second is used. The duration is in
    // ticks, so 48 ticks at that rate last two seconds.
    animation.m_Frequency = scene->mAnimations[i]->mTicksPerSecond == 0 ? 24.0 : scene->mAnimations[i]->mTicksPerSecond;
  }
  m_RootNode = ModelNode();
  if (scene->mRootNode) import.Node(m_RootNode, scene->mRootNode);
  // These pointers lead into m_RootNode's tree, so replacing that tree or resizing its child
  // arrays makes them invalid.
  m_BoneNodes.mNodes = std::move(import.boneNodes);
  return 1;
}

const std::vector<ModelNode*>& RFModel::BoneNodes() {
  // Only the counts are compared. Code that swaps the node tree but keeps the number of bones has
  // to call RebuildBoneNodes itself, or the old pointers are returned.
  if (m_BoneNodes.mNodes.size() != static_cast<size_t>(m_BoneDataOffset.size())) RebuildBoneNodes();
  return m_BoneNodes.mNodes;
}

void RFModel::RebuildBoneNodes() {
  std::vector<ModelNode*>& nodes = m_BoneNodes.mNodes;
  // Bones that no node refers to stay null, so callers must test each pointer before using it.
  nodes.assign(m_BoneDataOffset.size(), nullptr);
  // A std::function, because the lambda has to call itself by name for the children.
  const std::function<void(ModelNode&)> visit = [&](ModelNode& node) {
    // The bone index comes from the node and may be -1 or beyond the matrices, so both ends are
    // checked before it is used as a position.
    if (node.m_Bone >= 0 && static_cast<size_t>(node.m_Bone) < nodes.size() && !nodes[node.m_Bone])
      nodes[node.m_Bone] = &node;
    for (ModelNode& child : node.m_Nodes) visit(child);
  };
  visit(m_RootNode);
}

}  // namespace OpenGL
