/*
 * Turns the texture paths and side files a model names into images and checked file paths.
 * ResolveModelTexture tries the embedded textures, the owning sprite data, the memory files and
 * the plain files in that order and returns the first image it gets; a sprite image list that is
 * still loading ends the search early. RecordModelFile grows the source's file list and the
 * model's auxiliary paths together, and the auxiliary stage relies on one index serving both
 * lists.
 */
#include "plugins/opengl/model/ModelFiles.h"

#include <assimp/scene.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/Log.h"
#include "model/filesystem/Filesystem.h"
#include "model/log/SystemLogOptions.h"
#include "model/resource/Instance.h"
#include "model/text/Text.h"
#include "plugins/gui/image/RFImage.h"
#include "toolkit/Image.h"

namespace OpenGL {

namespace {

constexpr const char* kAuxiliaryMissing = "Could not locate model auxiliary file: ";

// Backslashes as folder separators too: model files written on Windows name
// their textures so.
String ModelFileNameOf(const String& path) {
  String slashed = path;
  std::replace(slashed.begin(), slashed.end(), '\\', '/');
  return Root::Filesystem::Func_GetFilenameAndExtension(slashed);
}

// Stage 1: a texture the model file holds itself.
TAV::StrongPtr<Root::Image> EmbeddedModelTexture(const aiScene* scene, const String& path) {
  const aiTexture* texture = scene ? scene->GetEmbeddedTexture(path.c_str()) : nullptr;
  if (!texture) return {};
  TAV::StrongPtr<Root::Image> image = Root::Image::Func__New();
  // In Assimp a non-zero height means raw texels; height 0 means a compressed image file whose
  // byte count is in mWidth, so that branch keeps the bytes as a memory file.
  if (texture->mHeight != 0) {
    auto raster =
        std::make_shared<gui_image>(static_cast<int32_t>(texture->mWidth), static_cast<int32_t>(texture->mHeight), 3);
    // A texel is four bytes, so 256 by 128 copies 131072 bytes; the cast makes the product a
    // size_t from the first factor on.
    if (raster->get_data())
      std::memcpy(raster->get_data(), texture->pcData, size_t(texture->mWidth) * texture->mHeight * 4);
    TAV::StrongPtr<GUI::RFImage> format = GUI::RFImage::Func__New();
    format->SetImage(std::move(raster));
    image->Func__Add_Formats(format);
  } else {
    TAV::StrongPtr<Root::RFMemoryFiles> files = Root::RFMemoryFiles::Func__New();
    Root::ResourceMemoryFile file;
    file.m_Stream.Set_Data(String(reinterpret_cast<const char*>(texture->pcData), texture->mWidth));
    files->m_Files.push_back(file);
    image->Func__Add_Formats(files);
  }
  return image;
}

// Stage 2: an image of the sprite data that owns the model; the asset for
// the model remembers the image chosen for each path.
TAV::StrongPtr<Root::Image> SpriteModelTexture(const TAV::StrongPtr<Root::Model>& model, ModelTextureSource& sprites,
                                               const String& path, bool& loading) {
  const ModelTextureSource::ImageState state = sprites.Images();
  if (state == ModelTextureSource::ImageState::Loading) {
    if (Root::gSystemLogOptions.m_LogResourceConversions)
      TAV::Log(0, TAV::Level::Debug, "Delaying import to reload with pending sprite texture: " + path);
    // Tells the caller to give up for now, which an empty result alone would not: that means "try
    // the next stage".
    loading = true;
    return {};
  }
  ModelTextureAsset* asset = sprites.GetAssetFor(model);
  if (!asset) return {};
  TAV::StringArray& paths = asset->ModelTexturePaths();
  // Paths and indices are parallel. A new third path gets entry 2, and the indices are filled with
  // -1 up to it. This happens before the Ready test, so the path is noted even when there are no
  // images to choose from.
  const int entry = static_cast<int>(std::find(paths.begin(), paths.end(), path) - paths.begin());
  if (entry == paths.size()) paths.push_back(path);
  TAV::Array<int32_t>& indices = asset->ModelTextureImageIndices();
  while (indices.size() <= entry) indices.push_back(-1);
  if (state != ModelTextureSource::ImageState::Ready) return {};
  const int32_t count = sprites.ImageCount();
  // The remembered index is checked again, since the image list may have changed: it must be in
  // range and the image's asset must still match the path by file name. Otherwise the search below
  // runs anew.
  const int32_t stored = indices[entry];
  if (stored >= 0 && stored < count) {
    TAV::StrongPtr<Root::Image> image = sprites.ImageAt(stored);
    ModelTextureAsset* owner = image ? sprites.GetAssetFor(image) : nullptr;
    if (owner && MatchModelFileName(owner->Name(), path)) return image;
  }
  ModelTextureAsset* best = nullptr;
  size_t bestLength = 0;
  // The longest matching name wins: for "tex/skin/a.png", "skin/a.png" beats "a.png", and
  // "other/a.png" fails the ending test. The comparison is strict, so of equally long names the
  // one with the highest index stays, and an empty name is not taken.
  for (int32_t i = sprites.AssetCount() - 1; i >= 0; --i) {
    ModelTextureAsset* candidate = sprites.AssetAt(i);
    if (!candidate) continue;
    const String name = candidate->Name();
    if (name.size() > bestLength && MatchModelFileName(name, path) && Root::Text::Func_EndsWith(path, name, false)) {
      best = candidate;
      bestLength = name.size();
    }
  }
  // Leaving here keeps the entry unchanged, so the next lookup searches again.
  if (!best || best->ImageIndex() < 0 || best->ImageIndex() >= count) return {};
  indices[entry] = best->ImageIndex();
  return sprites.ImageAt(best->ImageIndex());
}

// Stages 3 and 4: a new image over a copy of the first auxiliary file of
// the same name (an image the model already holds for it first).
template <class Format>
TAV::StrongPtr<Root::Image> AuxiliaryModelTexture(Root::Model& model, const Format& source, const String& path) {
  for (int i = 0; i < model.m_AuxPaths.size(); ++i) {
    if (!MatchModelFileName(model.m_AuxPaths[i], path)) continue;
    // One index serves the paths, the files and the images, so a path without a file at its index
    // cannot be used.
    if (i >= source.m_Files.size()) continue;
    if (i < model.m_AuxImages.size() && model.m_AuxImages[i]) return model.m_AuxImages[i];
    TAV::StrongPtr<Root::Image> image = Root::Image::Func__New();
    TAV::StrongPtr<Format> format = Format::Func__New();
    format->m_Files.push_back(source.m_Files[i]);
    image->Func__Add_Formats(format);
    return image;
  }
  return {};
}

}  // namespace

// Folders are ignored: "art\Skin.PNG" equals "skin.png". Files of one name in different folders
// therefore count as the same.
bool MatchModelFileName(const String& a, const String& b) {
  return Root::Text::Func_Equals(ModelFileNameOf(a), ModelFileNameOf(b), false);
}

int32_t FindModelFile(const Root::Model& model, const String& path) {
  for (int i = 0; i < model.m_AuxPaths.size(); ++i)
    if (MatchModelFileName(model.m_AuxPaths[i], path)) return i;
  // The 0 for "null" is returned even when AuxPaths is empty, so it does not prove that an entry
  // exists.
  return path == "null" ? 0 : -1;
}

String SafeModelFilePath(const String& modelFolder, const String& path, bool report) {
  // The folder is joined without a separator and has to end in one. An empty path gives the folder
  // itself, which the directory test turns down.
  const String joined = !path.empty() && path[0] == '/' ? path : modelFolder + path;
  const String absolute = Root::Filesystem::Func_GetAbsolutePath(joined);
  // A folder is no file (reading one fails halfway in the importer).
  if (!Root::Filesystem::IsRefused(absolute) && !Root::Filesystem::Func_IsDirectory(absolute)) return absolute;
  if (report) TAV::Log(0, TAV::Level::Warning, kAuxiliaryMissing + path);
  return {};
}

void RecordModelFile(Root::RFFilenames& source, Root::Model& model, const String& path, const String& absolute) {
  // A file asked for under two spellings is recorded once, with the first spelling in AuxPaths.
  for (const Root::ResourceFilename& file : source.m_Files)
    if (file.Get_AbsolutePath() == absolute) return;
  Root::ResourceFilename file;
  file.m_Path = absolute;
  source.m_Files.push_back(file);
  model.m_AuxPaths.push_back(path);
  if (source.m_Files.size() != model.m_AuxPaths.size())
    TAV::Log(0, TAV::Level::Error,
             "Failed assertion: rfFilenames->Func__Size_Files() == resource->Func__Size_AuxPaths()");
}

TAV::StrongPtr<Root::Image> ResolveModelTexture(const TAV::StrongPtr<Root::Model>& model, const aiScene* scene,
                                                const TAV::StrongPtr<Root::RFFilenames>& files,
                                                const TAV::StrongPtr<Root::RFMemoryFiles>& memory, const String& path) {
  if (TAV::StrongPtr<Root::Image> image = EmbeddedModelTexture(scene, path)) return image;
  TAV::StrongPtr<Root::Instance> parent = model->m_ParentInstance.lock();
  // The cast gives null both for a model without a parent and for a parent of another kind; either
  // way the auxiliary files come next.
  if (auto* sprites = dynamic_cast<ModelTextureSource*>(parent.get())) {
    bool loading = false;
    TAV::StrongPtr<Root::Image> image = SpriteModelTexture(model, *sprites, path, loading);
    if (loading) return {};
    if (image) return image;
  }
  if (memory)
    if (TAV::StrongPtr<Root::Image> image = AuxiliaryModelTexture(*model, *memory, path)) return image;
  if (files)
    if (TAV::StrongPtr<Root::Image> image = AuxiliaryModelTexture(*model, *files, path)) return image;
  TAV::Log(0, TAV::Level::Warning, "Could not locate model texture: " + path);
  return {};
}

}  // namespace OpenGL
