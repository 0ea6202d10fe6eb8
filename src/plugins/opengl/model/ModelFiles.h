#pragma once
// The files a model import pulls in beside the model file, and the images
// its materials name.
//
// Plain files: every path Assimp asks for is resolved against the model
// file's folder and served only when the file system's safe-path rule
// accepts it; a refused one is a Warning ("Could not locate model auxiliary
// file: ") and the import goes on without it. A served file is recorded in
// the source's Files and the model's AuxPaths (kept parallel).
// Memory files: memory file i is auxiliary file i, found by file name.
//
// A texture path is looked for embedded in the scene, then in the images of
// the sprite data that owns the model (through ModelTextureSource, which
// that class implements: this plug-in names no class of the plug-ins built
// on it), then among the auxiliary files; else a Warning ("Could not locate
// model texture: ") and no image.
#include <cstdint>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "model/image/Image.h"
#include "model/resource/Resource.h"

struct aiScene;
namespace Assimp {
class IOSystem;
}

namespace OpenGL {

class RFModel;

// One asset of a sprite data as a model's texture lookup sees it.
class ModelTextureAsset {
 public:
  virtual ~ModelTextureAsset() = default;
  virtual String Name() = 0;
  // -1 for none.
  virtual int32_t ImageIndex() = 0;
  // Texture paths seen, and per path the chosen image's index (-1: none yet).
  virtual TAV::StringArray& ModelTexturePaths() = 0;
  virtual TAV::Array<int32_t>& ModelTextureImageIndices() = 0;
};

// What a model's parent instance offers to the texture lookup (a sprite
// data). A parent instance that does not derive from it gives no sprite
// stage.
class ModelTextureSource {
 public:
  enum class ImageState { None, Loading, Ready };
  virtual ~ModelTextureSource() = default;
  // None: no image list (or one without its image-list format); Loading:
  // the image list has not finished loading.
  virtual ImageState Images() = 0;
  virtual int32_t ImageCount() = 0;
  virtual TAV::StrongPtr<Root::Image> ImageAt(int32_t index) = 0;
  // The asset for a resource (possibly a new one).
  virtual ModelTextureAsset* GetAssetFor(const TAV::StrongPtr<Root::Resource>& resource) = 0;
  virtual int32_t AssetCount() = 0;
  virtual ModelTextureAsset* AssetAt(int32_t index) = 0;
};

// The importer's post-processing steps for every import (left-handed,
// triangles, at most four weights per vertex, split meshes, ...), and the
// vertex count meshes are split at, so that every index fits 16 bits.
constexpr unsigned kModelImportFlags = 0x1FF9ACF;
constexpr int kModelMeshVertexLimit = 32768;

// The importer's file system over a model's memory files (memory file i is
// auxiliary file i, found by file name), allocated as the importer expects:
// it takes it over with SetIOHandler.
Assimp::IOSystem* NewModelMemoryIOSystem(const Root::Model& model, const Root::RFMemoryFiles& files);

// Equal file names with extension, without regard to case.
bool MatchModelFileName(const String& a, const String& b);

// The first AuxPaths entry matching the path by file name; 0 for "null"
// when none matches; else -1.
int32_t FindModelFile(const Root::Model& model, const String& path);

// The path Assimp asks for, made absolute against the model file's folder
// and checked by the safe-path rule; empty for a refused path (Warning
// "Could not locate model auxiliary file: " when `report`).
String SafeModelFilePath(const String& modelFolder, const String& path, bool report);

// After a file was opened for reading: records a file not yet among the
// source's files, by its absolute path in Files and by the path as asked
// for in AuxPaths.
void RecordModelFile(Root::RFFilenames& source, Root::Model& model, const String& path, const String& absolute);

// The image of a material's texture path, or none (Warning).
TAV::StrongPtr<Root::Image> ResolveModelTexture(const TAV::StrongPtr<Root::Model>& model, const aiScene* scene,
                                                const TAV::StrongPtr<Root::RFFilenames>& files,
                                                const TAV::StrongPtr<Root::RFMemoryFiles>& memory, const String& path);

}  // namespace OpenGL
