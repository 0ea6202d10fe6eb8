#pragma once
// The branding splash that the application's start shows when the Root
// configuration asks for a pop-up splash: a small centred window with the
// branding text and the kit's logo, above every window and never active,
// that lives for five seconds of frames while the pump runs.
#include "base/Pointers.h"
#include "base/Types.h"

namespace Root {
class Image;
}

namespace GUI {

// Shows the splash with the branding text ("Made With", "Powered By"),
// pumps the toolkit until five seconds of frame time have passed, then
// destroys it. Installed as Root's branding splash by the plug-in's init.
void ShowBrandingSplash(const String& text);

// The kit's logo, "Editor/Res/General/logo.png": the package's plain entry
// when the package holds one, else the file of that path under the
// application root, read by the rule the log's own files follow (never a
// file outside the root). None when it is missing; nothing is logged then.
TAV::StrongPtr<Root::Image> LoadBrandingLogo();
// The same for any of the kit's own images, whose bytes carry the content
// type given.
TAV::StrongPtr<Root::Image> LoadKitImage(const String& path, const String& contentType);

}  // namespace GUI
