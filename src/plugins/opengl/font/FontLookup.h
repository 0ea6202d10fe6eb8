#pragma once
// The file of a system font, found by family name in the list of installed
// fonts (names as the system's font list writes them: "DejaVu Sans Bold
// (TrueType)"). Names are compared without regard to case after the
// decorations, the digits and the weights Regular and Medium are taken out;
// a name joining families with "&" stands for each of them. An italic
// request tries family + " Italic", then the family, then family + " Bold".
// A file that is an absolute path is used as it is, another is joined to
// the fonts folder. "Verdana", the runtime's default family, stands for the
// platform's default face where no such family is installed.
#include <vector>

#include "base/Types.h"
#include "platform/gdi/GlyphFace.h"

namespace OpenGL {

// The path of the family's file in that list; "" when none matches.
String SystemFontFile(const String& family, bool italic, const std::vector<platform::gdi::InstalledFont>& fonts,
                      const String& folder);
// The same over the installed fonts and the system's fonts folder.
String SystemFontFile(const String& family, bool italic);
// The system's fonts folder; "" for none.
String SystemFontsFolder();

}  // namespace OpenGL
