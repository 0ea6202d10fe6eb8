#pragma once
// The GUI namespace's small services: the key state ("GUI.GetKey"), text
// measurement ("GUI.GetTextDimensions"), the colour-layout self-test
// ("GUI.TestColor"), the stylesheets object resources are styled with
// ("GUI.DefaultStylesheet", "GUI.EditorStylesheet"), the installed font
// families ("GUI.FontFamilies") and the empty image ("GUI.EmptyImage").
#include <cstdint>

#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"
#include "model/MemberTable.h"
#include "model/image/Image.h"
#include "model/stylesheet/Stylesheet.h"
#include "model/value/Vector.h"

namespace GUI {

// The stylesheet of the editor's object resources; empty unless set.
extern TAV::WeakPtr<Root::Stylesheet> g_EditorStylesheet;
// The image that stands for "no image" where one is drawn; empty unless a
// project sets it, and kept (a strong reference) while it is set.
extern TAV::StrongPtr<Root::Image> g_EmptyImage;

// Whether the key (a toolkit key code) is held, as the key messages of this
// application's windows left it; a code the toolkit does not know is never
// held.
bool Func_GetKey(int32_t key);
// The text's size laid out in the font (none: the toolkit's default font),
// wrapped at the width in pixels when it is above 0 (0 or less: no wrapping),
// in DPI-independent units.
Root::Vector2 Func_GetTextDimensions(const String& text, const TAV::StrongPtr<Root::Font>& font, int32_t wrapWidth = 0);
// Stops the program unless the toolkit's colour, Root.Color and the
// system's RGB value agree on the colour layout: red, green, blue, alpha in
// memory, packed with red lowest.
void Func_TestColor();
// The global stylesheet of the application project's GUI configuration, read
// anew each time; empty when none is set. Without an application project a
// fatal stop.
TAV::StrongPtr<Root::Stylesheet> Get_DefaultStylesheet();
// The family names of the installed fonts in the platform's order, read at
// the first call and kept for the run.
TAV::Array<String> Get_FontFamilies();

// Hands Root's object resources the two stylesheets they wait for.
void InstallStylesheetHooks();

// clang-format off
#define GUI_UTILITY_MEMBERS(X, C)                                                       \
  X(C, ARRAY, FontFamilies, String, computed, TAV::kUnlinked)                           \
  X(C, BIND, FontFamilies, TAV::Getter<&Get_FontFamilies>)                              \
  X(C, BIND, EmptyImage, TAV::Field<&g_EmptyImage>)                                     \
  X(C, BIND, DefaultStylesheet, TAV::Getter<&Get_DefaultStylesheet>)                    \
  X(C, BIND, EditorStylesheet, TAV::Field<&g_EditorStylesheet>)                         \
  X(C, BIND, GetKey, TAV::Function<&Func_GetKey>)                                       \
  X(C, BIND, GetTextDimensions, (TAV::Function<&Func_GetTextDimensions, 0>))            \
  X(C, BIND, TestColor, TAV::Invoked<&Func_TestColor>)
// clang-format on
TAV_DECLARE_MEMBERS(GUI_UTILITY_MEMBERS)

}  // namespace GUI
