#pragma once
// Texture names that a texture form generated and deletes when it goes.
// A script that deletes one of them through OpenGL.DeleteTextures takes that
// delete over: the form must then never delete the number again, since GL
// may by then have given it to another texture. The texture forms set this
// (texture/RFTexture.cpp); unset, no form owns a name.

#include <cstdint>

namespace OpenGL {

inline void (*gForgetOwnedTextures)(int32_t count, const uint32_t* names) = nullptr;

}  // namespace OpenGL
