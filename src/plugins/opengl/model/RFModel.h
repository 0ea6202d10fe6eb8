#pragma once
// OpenGL.RFModel: a model resource's meshes, materials, clips, bone matrices
// and node tree, imported with Assimp from the model's plain files or memory
// files. Its own members are stored before the format base's; the bounding
// box, thumbnail and primed mark are neither stored nor read.
//
// The bone-node table points into this object's own tree: a copy never
// takes the source's pointers, it rebuilds the table from its own tree (per
// bone, the first node depth-first that bears the bone's index) on first use.
#include <cstdint>
#include <utility>
#include <vector>

#include "base/Array.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/resource/Resource.h"
#include "model/value/Rect.h"
#include "plugins/opengl/model/ModelRecords.h"

namespace OpenGL {

// Per bone, the node of the owner's tree that moves it (null for none yet).
// A copy starts empty: pointers into another tree are never carried over.
class BoneNodeTable {
 public:
  BoneNodeTable() = default;
  BoneNodeTable(const BoneNodeTable&) {}
  BoneNodeTable& operator=(const BoneNodeTable&) {
    mNodes.clear();
    return *this;
  }
  bool operator==(const BoneNodeTable&) const { return true; }
  std::vector<ModelNode*> mNodes;
};

// clang-format off
#define OPENGL_RF_MODEL_MEMBERS(X, C)                                                 \
  X(C, FIELD, Meshes, TAV::Array<ModelMesh>, , kept, field)                           \
  X(C, FIELD, Materials, TAV::Array<ModelMaterial>, , kept, field)                    \
  X(C, FIELD, Animations, TAV::Array<ModelAnimation>, , kept, field)                  \
  X(C, FIELD, BoneDataOffset, TAV::Array<Root::Matrix4x4>, , kept, field)             \
  X(C, FIELD, BoneDataFinal, TAV::Array<Root::Matrix4x4>, , kept, field)              \
  X(C, FIELD, BoneNodes, BoneNodeTable, , link, none)                                 \
  X(C, FIELD, RootNode, ModelNode, , kept, field)                                     \
  X(C, FIELD, BoundingBox, Root::Box, , state, accessors)                             \
  X(C, FIELD, Thumbnail, TAV::StrongPtr<Root::Image>, , state, accessors)             \
  X(C, FIELD, Primed, bool, false, state, field)                                      \
  X(C, ARRAY, Meshes, ModelMesh, member, TAV::kUnlinked)                              \
  X(C, ARRAY, Materials, ModelMaterial, member, TAV::kUnlinked)                       \
  X(C, ARRAY, Animations, ModelAnimation, member, TAV::kUnlinked)                     \
  X(C, ARRAY, BoneDataOffset, Root::Matrix4x4, member, TAV::kUnlinked)                \
  X(C, ARRAY, BoneDataFinal, Root::Matrix4x4, member, TAV::kUnlinked)                 \
  X(C, BIND, _New, TAV::Constructor<&RFModel::Func__New>)
// clang-format on

class RFModel : public TAV::ApiObject<RFModel, Root::ResourceFormat> {
 public:
  TAV_DECLARE_MEMBERS(OPENGL_RF_MODEL_MEMBERS)
  TAV_OBJECT_SCHEME(RFModel, Root::ResourceFormat, OPENGL_RF_MODEL_MEMBERS)
  bool operator!=(const RFModel& other) const { return !(*this == other); }
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }

  static constexpr const char* kFileFilters =
      "Model Files (*.fbx;*.collada;*.dae;*.obj;*.gltf;*.glb)|*.fbx;*.collada;*.dae;*.obj;*.gltf;*.glb|";
  String Func_FileFilters() override { return kFileFilters; }
  // For a model resource, from plain files or memory files.
  bool Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) override;
  bool Func_CanExport(const TAV::StrongPtr<Root::APINode>&) override { return false; }
  // Reads the source with Assimp (1); 0 for another source and for a file
  // Assimp cannot read ("Failed to load model: ", nothing changed).
  int Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) override;
  int Func_Export(TAV::StrongPtr<Root::ResourceFormat>) override { return 0; }

  // The bounds of the unanimated model in model space, computed while the
  // stored box has no size (so a model whose vertices lie at one point is
  // computed at every read); model/ModelDraw.cpp.
  const Root::Box& Get_BoundingBox();
  void Set_BoundingBox(const Root::Box& box) { m_BoundingBox = box; }
  // A 64 × 64 picture of the model, rendered on the first read once the
  // model's resource has finished loading and a render window's context can
  // be made current; the renderer's state is as it was afterwards. Until
  // then the stored value (empty), with no GL call.
  const TAV::StrongPtr<Root::Image>& Get_Thumbnail();
  void Set_Thumbnail(TAV::StrongPtr<Root::Image> image) { m_Thumbnail = std::move(image); }

  // Per bone, the node of RootNode's tree that moves it (null where none
  // bears the index); rebuilt from the tree when it does not match the bone
  // count (after a copy).
  const std::vector<ModelNode*>& BoneNodes();
  // The table rebuilt from this object's tree.
  void RebuildBoneNodes();
};

}  // namespace OpenGL
