#pragma once
// OpenGL.RFTexture: an image resource (Root.Image) as a GL 2D texture. The
// resource system makes it from the image's GUI form (GUI.RFImage) by
// uploading the pixels, padded to powers of two with the image's last
// column and row repeated once (so that linear filtering at the image's
// edge stays inside it); TextureArea is the part of the texture the image
// covers. It also reads a texture back into a GUI.RFImage (colour textures
// as RGBA bytes, depth textures as grey). Filters are applied lazily, when
// the renderer binds the texture (Renderer::Func_ChangeTexture).
//
// The GL name is never stored: a stored texture format, and a clone, has no
// texture until it is imported again (a clone is Expired).
#include <cstdint>

#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/image/Image.h"
#include "model/resource/Resource.h"
#include "model/value/Rect.h"
#include "plugins/gui/control/UncopiedPointer.h"
#include "plugins/opengl/enum/OpenGLEnums.h"
#include "plugins/opengl/gl/RendererLink.h"

namespace OpenGL {

// Handle and the filters last set on the GL texture are not stored; the
// enumerations are stored by name. Every field is compared.
// clang-format off
#define OPENGL_RF_TEXTURE_MEMBERS(X, C)                                                                   \
  X(C, FIELD, Handle, int32_t, 0, state, field)                                                           \
  X(C, FIELD, FilteringMag, Enum_TexParameterFilter, Enum_TexParameterFilter::E_LINEAR, kept, field)      \
  X(C, FIELD, FilteringMin, Enum_TexParameterFilter, Enum_TexParameterFilter::E_LINEAR, kept, field)      \
  X(C, FIELD, LastFilteringMag, Enum_TexParameterFilter, Enum_TexParameterFilter::E_LINEAR, state, field) \
  X(C, FIELD, LastFilteringMin, Enum_TexParameterFilter, Enum_TexParameterFilter::E_NEAREST_MIPMAP_LINEAR, \
    state, field)                                                                                         \
  X(C, FIELD, Format, Enum_Format, Enum_Format::E_RED, kept, field)                                       \
  X(C, FIELD, Type, Enum_Type, Enum_Type::E_BYTE, kept, field)                                            \
  X(C, FIELD, TextureArea, Root::Rect, , kept, field)                                                     \
  X(C, FIELD, Width, int32_t, 0, kept, field)                                                             \
  X(C, FIELD, Height, int32_t, 0, kept, field)                                                            \
  X(C, BIND, _New, TAV::Constructor<&RFTexture::Func__New>)
// clang-format on

class RFTexture : public TAV::ApiObject<RFTexture, Root::ResourceFormat> {
 public:
  RFTexture() = default;
  RFTexture(const RFTexture&) = default;
  RFTexture& operator=(const RFTexture&) = default;
  // Gives back the name this form generated (GiveBackName).
  ~RFTexture() override;
  TAV_DECLARE_MEMBERS(OPENGL_RF_TEXTURE_MEMBERS)
  TAV_OBJECT_SCHEME(RFTexture, Root::ResourceFormat, OPENGL_RF_TEXTURE_MEMBERS)
  bool operator!=(const RFTexture& other) const { return !(*this == other); }
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  // The clone step: no GL texture, and Expired, so that it is imported
  // again before use.
  void CopyConstructor(const RFTexture& source);

  // The base's cost + 1000.
  int32_t Func_GetPriority(const TAV::StrongPtr<Root::APINode>& other, bool otherRuns) override;
  // From and into GUI.RFImage (and its subclasses) only.
  bool Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) override;
  bool Func_CanExport(const TAV::StrongPtr<Root::APINode>& format) override;
  // Uploads the image's pixels (turned into R, G, B or R, G, B, A byte
  // order in the GUI form too); 1 on success, 0 for another source, a form
  // without pixels or when GL gives no name ("Could not generate OpenGL
  // texture.").
  int Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) override;
  // Reads level 0 back into a new RGBA image of Width × Height (cleared
  // first: a Type other than UNSIGNED_BYTE or FLOAT reads nothing); 0 for
  // another target or without an OpenGL renderer to bind through.
  int Func_Export(TAV::StrongPtr<Root::ResourceFormat> destination) override;
  // Deletes the GL texture while a render window (and so a context) exists;
  // Handle becomes 0 in every case.
  void Func_Terminate() override;

  // The texture form of an image: a placeholder's resolved (and converted),
  // otherwise the image's cached one; empty for none.
  static TAV::StrongPtr<RFTexture> Of(TAV::StrongPtr<Root::Image> image);
  // Sets on the bound TEXTURE_2D the wanted filters that differ from the
  // ones last set, and remembers them. A mipmap minification filter makes
  // the texture's levels from level 0 first, when it has none for its
  // current pixels (GL samples a texture without them as black).
  void ApplyFilters();
  // This form generated `name` for its Handle and deletes it when it goes.
  void TakeName(uint32_t name);
  // Level 0 changed (a surface drew into it): the levels are made again
  // before a mipmap filter samples them.
  void NotePixelsChanged() { mOwned.get().levelsMade = false; }

  // Deletes the names given back since the last call: the renderer calls it
  // each frame with the context current.
  static void DeleteGoneNames();
  // The context went, and every name made in it: those kept are forgotten,
  // and the forms holding one never delete it (a later context may have
  // given the same number to another texture).
  static void ContextGone();
  // A script deleted these names (OpenGL.DeleteTextures): the forms that
  // owed their deletes forget them.
  static void ForgetNamesDeletedByScript(int32_t count, const uint32_t* names);

 private:
  // What belongs to this form alone: the name it generated and still owes
  // a delete (a copy, a clone and a stored form carry the Handle of
  // another) with the context's generation, and whether the levels of the
  // current pixels were made.
  struct Owned {
    uint32_t name = 0;
    uint32_t generation = 0;
    bool levelsMade = false;
  };
  // A name whose form is gone: deleted at once while its context is
  // current, else kept for DeleteGoneNames; nothing once its context went.
  static void GiveBackName(const Owned& owned);
  GUI::Uncopied<Owned> mOwned;
};

}  // namespace OpenGL
