/*
 * Answers the scripts' general GUI questions from three sources: the toolkit's application object
 * for keys and text size, the application project's configuration for the stylesheet, and the
 * platform's font list. Lengths from the toolkit are pixels and are turned into DPI-independent
 * units before they leave. Object resources reach the stylesheets through callbacks that
 * InstallStylesheetHooks hands to Root, so Root calls back here whenever it wants one.
 */
#include "plugins/gui/namespace/Namespace.h"

#include <vector>

#include "base/Log.h"
#include "model/ArrayAccessors.h"
#include "model/image/Image.h"
#include "model/project/Project.h"
#include "model/resource/Resource.h"
#include "model/system/SystemInfo.h"
#include "model/value/Color.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Text.h"
#include "plugins/gui/window/Config.h"
#include "plugins/gui/font/RFFont.h"
#include "plugins/root/resource/ResolveResource.h"
#include "toolkit/Application.h"
#include "toolkit/Color.h"

namespace GUI {

TAV_DEFINE_NAMESPACE_MEMBERS(GUI_UTILITY_MEMBERS)

namespace {

// The toolkit font a font resource stands for: a placeholder is resolved
// first; none for no font, a font not found yet or one without the format.
gui_font* NativeFont(TAV::StrongPtr<Root::Font> font) {
  if (!font) return nullptr;
  TAV::StrongPtr<Root::ResourceFormat> format =
      font->IsPlaceholder() ? TAV::ResolveResourceFormat(RFFont::sType.lock(), font, false) : font->Get_RFFont().lock();
  // The cast gives null both for an empty format and for one of another type, so one test covers
  // both.
  const RFFont* native = dynamic_cast<const RFFont*>(format.Ptr());
  return native ? native->GetFont() : nullptr;
}

}  // namespace

bool Func_GetKey(int32_t key) { return gui_application::instance()->is_key_down(key); }

Root::Vector2 Func_GetTextDimensions(const String& text, const TAV::StrongPtr<Root::Font>& font, int32_t wrapWidth) {
  // A script's negative width would otherwise ask for wrapping at no width.
  const gui_size size = gui_application::instance()->measure_text(NativeFont(font), text, wrapWidth > 0 ? wrapWidth : 0);
  // The toolkit measures in pixels: at a scale of 1.5, a text 150 pixels wide is reported as 100.
  return Root::Vector2(Root::SystemInfo::Func_UnscaleDpi(static_cast<float>(size.get_width())),
                       Root::SystemInfo::Func_UnscaleDpi(static_cast<float>(size.get_height())));
}

void Func_TestColor() {
  // Four different channel values make any swapped pair show up; with red lowest they pack to
  // 0x04030201.
  const gui_color pc(1, 2, 3, 4);
  const Root::Color rc(1, 2, 3, 4);
  if (pc.get_packed() != rc.Get_ABGR()) TAV::FailedAssertion("pc.get_value() == rc.Get_ABGR()");
  // The system's value has no alpha, so the mask drops the top byte: 0x030201 is compared.
  if (platform::gdi::MakeColorRef(1, 2, 3) != (rc.Get_ABGR() & 0xffffff)) {
    TAV::FailedAssertion("RGB(1, 2, 3) == (rc.Get_ABGR() & 0xffffff)");
  }
  if (*reinterpret_cast<const uint8_t*>(&rc) != 1) TAV::FailedAssertion("*reinterpret_cast<byte*>(&rc) == 1");
}

TAV::StrongPtr<Root::Stylesheet> Get_DefaultStylesheet() {
  const TAV::StrongPtr<Root::Project> project = Root::SystemInfo::Get_AppProject();
  if (!project) TAV::FailedAssertion("Root::SystemInfo::Get_AppProject()");
  const TAV::StrongPtr<TAV::Abstract> config = project->Func_GetPluginConfig(Config::sType.lock());
  // Null when there is no configuration or it is of another type; both then give an empty
  // stylesheet.
  const Config* gui = dynamic_cast<const Config*>(config.Ptr());
  return gui ? gui->m_GlobalStylesheet.lock() : TAV::StrongPtr<Root::Stylesheet>();
}

TAV::Array<String> Get_FontFamilies() {
  // The lambda runs only at the first call, so a font installed later in the run is not listed.
  static const TAV::Array<String> sFamilies = [] {
    TAV::Array<String> families;
    for (const std::string& family : platform::gdi::FontFamilies()) families.push_back(family);
    return families;
  }();
  return sFamilies;
}

void InstallStylesheetHooks() {
  // Both callbacks look the stylesheet up when called, so a later change takes effect without
  // installing them again.
  Root::SetGUIStylesheets({[] { return TAV::StrongPtr<Root::Resource>(Get_DefaultStylesheet()); },
                           [] { return TAV::StrongPtr<Root::Resource>(g_EditorStylesheet.lock()); }});
}

}  // namespace GUI
