#pragma once
// The general shader: one GLSL text switched by GFX_ defines, from which
// every built-in permutation of the renderer is made. The vertex stage is
// the header and the vertex body, the fragment stage the header and the
// fragment body. The header's first line is the version line, after which
// define injection puts the "#define NAME" lines of the true flags.
//
// GFX_ALPHA_TEST, GFX_LIGHT_COUNT and GFX_SHADOW_COUNT are read as values:
// injection replaces their names by the values' text, so a set that reads
// them gives them as numbers (GFX_ALPHA_TEST with GFX_TEXTURE, the two
// counts with the light loop and the shadow maps).

namespace OpenGL {

extern const char kGeneralShaderHeader[];
extern const char kGeneralShaderVertex[];
extern const char kGeneralShaderFragment[];

}  // namespace OpenGL
