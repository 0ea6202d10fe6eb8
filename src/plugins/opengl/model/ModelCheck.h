#pragma once
// Checks of a model file's bytes made before the importer reads them, for
// the readers that fail on damaged files by stopping, hanging or crashing
// the process instead of refusing them.
#include "base/Types.h"

namespace OpenGL {

// Whether the importer can read the skins of a glTF text (or binary glTF):
// it stops the program on a skin without inverse bind matrices, which the
// format allows. Any other content passes.
bool ModelSkinsReadable(const String& bytes);

// Whether the bytes are a PLY file by their first line ("ply").
bool IsPlyModel(const String& bytes);

// The structure of a PLY file checked against its bytes: a complete header
// (ending in "end_header") of known formats, property types and counts; a
// body that holds every element the header declares; and face indices that
// name declared vertices. Empty when the file passes, else the reason.
String PlyModelFault(const String& bytes);

// The file extension a self-contained file declares by its content ("glb"
// for binary glTF, "gltf" for a glTF text, "ply"), for a file read under a
// name without one; empty when the content names none.
String ModelExtensionOfContent(const String& bytes);

}  // namespace OpenGL
