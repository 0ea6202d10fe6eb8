/*
 * Builds a toolkit font from the parameters of the owning font resource and writes the measured
 * line height back to it. Import repeats the conditions of the import check and adds the family
 * and size test, so it can still fail after a positive check.
 */
#include "plugins/gui/font/RFFont.h"

#include "model/api/APINode.h"
#include "toolkit/Application.h"
#include "toolkit/Font.h"

namespace GUI {

std::uint32_t FontStyleFlags(const Root::FontParameters& parameters) {
  std::uint32_t flags = 0;
  if (parameters.m_Bold) flags |= gui_font_flag::bold;
  if (parameters.m_Italics) flags |= gui_font_flag::italic;
  return flags;
}

bool MakesFont(const String& family, std::int32_t pixels) { return !family.empty() && pixels > 0; }

TAV::StrongPtr<Root::Font> RFFont::OwnerFont() const {
  TAV::StrongPtr<Root::Resource> resource = m_Resource.lock();
  // The cast only tests the class; the strong pointer returned keeps the font alive while the
  // caller uses it.
  if (!resource || !dynamic_cast<Root::Font*>(resource.Ptr())) return {};
  return TAV::StaticCast<Root::Font>(resource);
}

namespace {

bool IsEmptyFormat(const TAV::StrongPtr<Root::APINode>& format) {
  TAV::StrongPtr<Root::APINode> empty = Root::ResourceFormat::sNullFormat.lock();
  // Both pointers must be set, so a missing format never matches a missing empty format.
  return format && empty && format->Func_IsA(empty);
}

}  // namespace

bool RFFont::Func_CanImport(const TAV::StrongPtr<Root::APINode>& format) {
  return OwnerFont() && IsEmptyFormat(format);
}

int RFFont::Func_Import(TAV::StrongPtr<Root::ResourceFormat> source) {
  if (!source || !IsEmptyFormat(source->GetType(false).lock())) return 0;
  TAV::StrongPtr<Root::Font> font = OwnerFont();
  if (!font) return 0;
  const Root::FontParameters& parameters = font->m_Parameters;
  const std::int32_t pixels = font->Get_SizeDpi();
  if (!MakesFont(parameters.m_Family, pixels)) return 0;
  // Replaces only this format's share; copies made earlier keep the previous font. It must precede
  // the measuring, which uses it.
  m_Font = std::make_shared<gui_font>(parameters.m_Family, pixels, FontStyleFlags(parameters));
  font->m_LineHeight = gui_application::instance()->measure_text(m_Font.get(), String(), 0).y;
  return 1;
}

}  // namespace GUI
