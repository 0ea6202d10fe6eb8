#pragma once
// GUI.RFFont: a font resource (Root.Font) as the toolkit's font. It holds no
// file data: it is made from the empty format (Root.RFNull), and the toolkit
// finds the face among the system's fonts by its family name, at the font's
// size scaled to the display's DPI, bold and italic as asked (the outline is
// not used). Importing also measures the font's line height into the
// resource. Copies, clones and Overwrite share the toolkit font; it is
// released when the last of them lets go of it (Terminate or destruction).
#include <cstdint>
#include <memory>

#include "base/Abstract.h"
#include "base/Pointers.h"
#include "bind/ObjectFieldRule.h"
#include "model/MemberTable.h"
#include "model/image/Image.h"
#include "model/resource/Resource.h"

class gui_font;

namespace GUI {

// The toolkit's style flags of font parameters: 2 bold, 4 italic.
std::uint32_t FontStyleFlags(const Root::FontParameters& parameters);
// Whether a toolkit font is made for a family and a pixel size: a family
// is named and the size is above 0.
bool MakesFont(const String& family, std::int32_t pixels);

// The toolkit font, shared by the copies of a format, is compared by
// object and not stored.
#define GUI_RF_FONT_MEMBERS(X, C)                                         \
  X(C, FIELD, Font, std::shared_ptr<gui_font>, , state, none)            \
  X(C, BIND, _New, TAV::Constructor<&RFFont::Func__New>)

class RFFont : public TAV::ApiObject<RFFont, Root::ResourceFormat> {
 public:
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override { TAV::OverwriteFrom(*this, other); }
  TAV_DERIVED_EQUALITY(RFFont, Root::ResourceFormat, GUI_RF_FONT_MEMBERS)

  // From the empty format, for a resource that is a font.
  bool Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) override;
  bool Func_CanExport(const TAV::StrongPtr<Root::APINode>&) override { return false; }
  // Makes the toolkit font of the owning font's parameters at its DPI size
  // and sets the font's LineHeight. Fails (0) for a source other than the
  // empty format, a resource that is not a font, an empty family or a size
  // that is not above 0; the font held before then stays.
  int Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) override;
  int Func_Export(TAV::StrongPtr<Root::ResourceFormat>) override { return 0; }
  // Lets go of this format's share of the toolkit font (destruction does too).
  void Func_Terminate() override { m_Font.reset(); }

  // The toolkit font; none before a successful import.
  gui_font* GetFont() const { return m_Font.get(); }

  TAV_DECLARE_MEMBERS(GUI_RF_FONT_MEMBERS)

 private:
  // The owning resource as a font; empty for none or another class.
  TAV::StrongPtr<Root::Font> OwnerFont() const;
};

}  // namespace GUI
