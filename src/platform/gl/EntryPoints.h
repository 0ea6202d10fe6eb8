#pragma once
// The GL entry points the renderer calls, in one table of function pointers,
// and the GL types and constants they take, in plain C++ types: code above
// the platform includes no GL header. Every slot holds a working function at
// all times: until a context has loaded the real entry points, and for an
// entry point the context lacks, a stand-in that does nothing and answers 0,
// so a call made with no context has no effect. Tests replace slots with
// recorders (the table is a plain structure).
#include <cstdint>
#include <string_view>

namespace platform::gl {

using Enum = std::uint32_t;
using Bitfield = std::uint32_t;
using Uint = std::uint32_t;
using Int = std::int32_t;
using Sizei = std::int32_t;
using Float = float;
using Double = double;
using Boolean = std::uint8_t;
using Char = char;
// GL's debug-output callback.
using DebugProc = void (*)(Enum source, Enum type, Uint id, Enum severity, Sizei length, const Char* message,
                           const void* user);

// X(result, name, (parameters), (arguments)): every entry point, named
// without its "gl" prefix.
// clang-format off
#define TAV_GL_ENTRY_POINTS(X)                                                                                      \
  X(void, ActiveTexture, (Enum texture), (texture))                                                                 \
  X(void, AttachShader, (Uint program, Uint shader), (program, shader))                                             \
  X(void, BindAttribLocation, (Uint program, Uint index, const Char* name), (program, index, name))                 \
  X(void, BindFramebuffer, (Enum target, Uint framebuffer), (target, framebuffer))                                  \
  X(void, BindRenderbuffer, (Enum target, Uint renderbuffer), (target, renderbuffer))                               \
  X(void, BindTexture, (Enum target, Uint texture), (target, texture))                                              \
  X(void, BlendFunc, (Enum source, Enum destination), (source, destination))                                        \
  X(void, BlitFramebuffer, (Int sx0, Int sy0, Int sx1, Int sy1, Int dx0, Int dy0, Int dx1, Int dy1, Bitfield mask,  \
                            Enum filter), (sx0, sy0, sx1, sy1, dx0, dy0, dx1, dy1, mask, filter))                   \
  X(Enum, CheckFramebufferStatus, (Enum target), (target))                                                          \
  X(void, Clear, (Bitfield mask), (mask))                                                                           \
  X(void, ClearColor, (Float red, Float green, Float blue, Float alpha), (red, green, blue, alpha))                  \
  X(void, ClearDepth, (Double depth), (depth))                                                                      \
  X(void, ClearStencil, (Int value), (value))                                                                       \
  X(void, CompileShader, (Uint shader), (shader))                                                                   \
  X(Uint, CreateProgram, (), ())                                                                                    \
  X(Uint, CreateShader, (Enum type), (type))                                                                        \
  X(void, CullFace, (Enum mode), (mode))                                                                            \
  X(void, DebugMessageCallback, (DebugProc callback, const void* user), (callback, user))                           \
  X(void, DebugMessageControl, (Enum source, Enum type, Enum severity, Sizei count, const Uint* ids,                \
                                Boolean enabled), (source, type, severity, count, ids, enabled))                    \
  X(void, DeleteFramebuffers, (Sizei n, const Uint* names), (n, names))                                             \
  X(void, DeleteProgram, (Uint program), (program))                                                                 \
  X(void, DeleteRenderbuffers, (Sizei n, const Uint* names), (n, names))                                            \
  X(void, DeleteShader, (Uint shader), (shader))                                                                    \
  X(void, DeleteTextures, (Sizei n, const Uint* names), (n, names))                                                 \
  X(void, DepthMask, (Boolean flag), (flag))                                                                        \
  X(void, DepthFunc, (Enum function), (function))                                                                   \
  X(void, DepthRange, (Double nearValue, Double farValue), (nearValue, farValue))                                   \
  X(void, Disable, (Enum capability), (capability))                                                                 \
  X(void, DisableVertexAttribArray, (Uint index), (index))                                                          \
  X(void, DrawArrays, (Enum mode, Int first, Sizei count), (mode, first, count))                                    \
  X(void, DrawBuffers, (Sizei n, const Enum* buffers), (n, buffers))                                                \
  X(void, DrawElements, (Enum mode, Sizei count, Enum type, const void* indices), (mode, count, type, indices))      \
  X(void, Enable, (Enum capability), (capability))                                                                  \
  X(void, EnableVertexAttribArray, (Uint index), (index))                                                           \
  X(void, Finish, (), ())                                                                                           \
  X(void, FramebufferRenderbuffer, (Enum target, Enum attachment, Enum renderbufferTarget, Uint renderbuffer),      \
    (target, attachment, renderbufferTarget, renderbuffer))                                                         \
  X(void, FramebufferTexture2D, (Enum target, Enum attachment, Enum textureTarget, Uint texture, Int level),        \
    (target, attachment, textureTarget, texture, level))                                                            \
  X(void, FrontFace, (Enum mode), (mode))                                                                           \
  X(void, GenFramebuffers, (Sizei n, Uint* names), (n, names))                                                      \
  X(void, GenRenderbuffers, (Sizei n, Uint* names), (n, names))                                                     \
  X(void, GenTextures, (Sizei n, Uint* names), (n, names))                                                          \
  X(void, GenerateMipmap, (Enum target), (target))                                                                  \
  X(void, GetActiveAttrib, (Uint program, Uint index, Sizei size, Sizei* length, Int* count, Enum* type,            \
                            Char* name), (program, index, size, length, count, type, name))                         \
  X(void, GetActiveUniform, (Uint program, Uint index, Sizei size, Sizei* length, Int* count, Enum* type,           \
                             Char* name), (program, index, size, length, count, type, name))                        \
  X(Int, GetAttribLocation, (Uint program, const Char* name), (program, name))                                      \
  X(Enum, GetError, (), ())                                                                                         \
  X(void, GetIntegerv, (Enum name, Int* values), (name, values))                                                    \
  X(void, GetProgramInfoLog, (Uint program, Sizei size, Sizei* length, Char* log), (program, size, length, log))    \
  X(void, GetProgramiv, (Uint program, Enum name, Int* values), (program, name, values))                            \
  X(void, GetShaderInfoLog, (Uint shader, Sizei size, Sizei* length, Char* log), (shader, size, length, log))       \
  X(void, GetShaderiv, (Uint shader, Enum name, Int* values), (shader, name, values))                               \
  X(const std::uint8_t*, GetString, (Enum name), (name))                                                            \
  X(void, GetTexImage, (Enum target, Int level, Enum format, Enum type, void* pixels),                              \
    (target, level, format, type, pixels))                                                                          \
  X(void, GetTexLevelParameteriv, (Enum target, Int level, Enum name, Int* values), (target, level, name, values)) \
  X(Int, GetUniformLocation, (Uint program, const Char* name), (program, name))                                     \
  X(Boolean, IsFramebuffer, (Uint name), (name))                                                                    \
  X(Boolean, IsRenderbuffer, (Uint name), (name))                                                                   \
  X(Boolean, IsTexture, (Uint name), (name))                                                                        \
  X(void, LinkProgram, (Uint program), (program))                                                                   \
  X(void, PixelStorei, (Enum name, Int value), (name, value))                                                       \
  X(void, ReadPixels, (Int x, Int y, Sizei width, Sizei height, Enum format, Enum type, void* pixels),              \
    (x, y, width, height, format, type, pixels))                                                                    \
  X(void, RenderbufferStorage, (Enum target, Enum format, Sizei width, Sizei height),                               \
    (target, format, width, height))                                                                                \
  X(void, RenderbufferStorageMultisample, (Enum target, Sizei samples, Enum format, Sizei width, Sizei height),     \
    (target, samples, format, width, height))                                                                       \
  X(void, Scissor, (Int x, Int y, Sizei width, Sizei height), (x, y, width, height))                                \
  X(void, ShaderSource, (Uint shader, Sizei count, const Char* const* strings, const Int* lengths),                 \
    (shader, count, strings, lengths))                                                                              \
  X(void, TexImage2D, (Enum target, Int level, Int internalFormat, Sizei width, Sizei height, Int border,           \
                       Enum format, Enum type, const void* pixels),                                                 \
    (target, level, internalFormat, width, height, border, format, type, pixels))                                   \
  X(void, TexImage2DMultisample, (Enum target, Sizei samples, Enum format, Sizei width, Sizei height,               \
                                  Boolean fixedLocations), (target, samples, format, width, height, fixedLocations))\
  X(void, TexParameteri, (Enum target, Enum name, Int value), (target, name, value))                                \
  X(void, TexParameterfv, (Enum target, Enum name, const Float* values), (target, name, values))                   \
  X(void, Uniform1f, (Int location, Float value), (location, value))                                                \
  X(void, Uniform1i, (Int location, Int value), (location, value))                                                  \
  X(void, Uniform2fv, (Int location, Sizei count, const Float* values), (location, count, values))                  \
  X(void, Uniform3fv, (Int location, Sizei count, const Float* values), (location, count, values))                  \
  X(void, Uniform4fv, (Int location, Sizei count, const Float* values), (location, count, values))                  \
  X(void, UniformMatrix4fv, (Int location, Sizei count, Boolean transpose, const Float* values),                    \
    (location, count, transpose, values))                                                                           \
  X(void, UseProgram, (Uint program), (program))                                                                    \
  X(void, VertexAttribPointer, (Uint index, Int size, Enum type, Boolean normalized, Sizei stride,                  \
                                const void* pointer), (index, size, type, normalized, stride, pointer))             \
  X(void, Viewport, (Int x, Int y, Sizei width, Sizei height), (x, y, width, height))
// clang-format on

#define TAV_GL_ENTRY_SLOT(R, name, parameters, arguments) R(*name) parameters;
// EntryPoints.cpp walks this structure as an array of equal-sized slots, and a static_assert there
// checks that its size is the entry count times one pointer. Keep it to function pointers from the
// list: a data member or a virtual function would enlarge it and stop the build.
struct EntryPoints {
  TAV_GL_ENTRY_POINTS(TAV_GL_ENTRY_SLOT)
};
#undef TAV_GL_ENTRY_SLOT

// The table every GL call goes through.
extern EntryPoints gGL;

// Whether the slot of that entry point ("glClear") holds a real entry point.
bool Available(std::string_view glName);
// Every slot back to its stand-in (deleting the context does this).
void UseStandIns();
// The number of entry points and each one's name ("glClear"), in table order.
int EntryPointCount();
// An index below 0 or from EntryPointCount() upwards answers an empty view. The other views refer
// to string literals, so they stay valid for the whole process and end in a zero, which
// LoadEntryPoints needs when it hands data() to the lookup.
std::string_view EntryPointName(int index);

// The GL constants the renderer uses, under their GL names without "GL_".
namespace constant {
// clang-format off
inline constexpr Enum NO_ERROR = 0, INVALID_ENUM = 0x0500, INVALID_VALUE = 0x0501, INVALID_OPERATION = 0x0502,
    INVALID_FRAMEBUFFER_OPERATION = 0x0506, OUT_OF_MEMORY = 0x0505;
// These are separate bits, to be joined with | so that one Clear covers several buffers: 0x4000 |
// 0x0100 | 0x0400 = 0x4500. BlitFramebuffer takes the same bits, but a blit with depth or stencil
// in its mask must use the NEAREST filter.
inline constexpr Bitfield COLOR_BUFFER_BIT = 0x4000, DEPTH_BUFFER_BIT = 0x0100, STENCIL_BUFFER_BIT = 0x0400;
// Enable and Disable take one of these per call. They are plain numbers and not bits: BLEND |
// CULL_FACE gives 0x0BE6, which is neither. DITHER is on in a new context, the rest are off. With
// DEPTH_TEST off, depth is not written either, whatever DepthMask says, and SCISSOR_TEST limits
// Clear as well as drawing.
inline constexpr Enum BLEND = 0x0BE2, CULL_FACE = 0x0B44, DEPTH_TEST = 0x0B71, DITHER = 0x0BD0,
    POLYGON_OFFSET_FILL = 0x8037, SAMPLE_ALPHA_TO_COVERAGE = 0x809E, SAMPLE_COVERAGE = 0x80A0, SCISSOR_TEST = 0x0C11,
    STENCIL_TEST = 0x0B90;
// Which side counts as front follows from FrontFace and the winding on screen. FRONT_AND_BACK has
// a value of its own, since FRONT | BACK would just give BACK again (0x0405). Culling both sides
// drops every triangle but still draws points and lines.
inline constexpr Enum FRONT = 0x0404, BACK = 0x0405, FRONT_AND_BACK = 0x0408;
// With the usual additive equation the result is source × first factor + destination × second
// factor. For SRC_ALPHA and ONE_MINUS_SRC_ALPHA, a source of 0.8 with alpha 0.25 over 0.4 gives
// 0.2 + 0.3 = 0.5. Destination alpha reads as 1 where the frame buffer stores none, as in the
// default one here. ZERO and ONE share their values with NO_ERROR, POINTS and LINES, and all are
// plain Enum, so the compiler does not notice a mix-up.
inline constexpr Enum ZERO = 0, ONE = 1, SRC_COLOR = 0x0300, ONE_MINUS_SRC_COLOR = 0x0301, SRC_ALPHA = 0x0302,
    ONE_MINUS_SRC_ALPHA = 0x0303, DST_ALPHA = 0x0304, ONE_MINUS_DST_ALPHA = 0x0305, DST_COLOR = 0x0306,
    ONE_MINUS_DST_COLOR = 0x0307, SRC_ALPHA_SATURATE = 0x0308, CONSTANT_COLOR = 0x8001,
    ONE_MINUS_CONSTANT_COLOR = 0x8002, CONSTANT_ALPHA = 0x8003, ONE_MINUS_CONSTANT_ALPHA = 0x8004;
// The format sets how many components a pixel has in client memory, and the type sets the size of
// each. As the context makes the alignment 1, a row of 5 RGB pixels in bytes takes 15 bytes; GL's
// initial alignment of 4 would expect 16 and skew the image. The _INTEGER forms go with integer
// textures. LUMINANCE and LUMINANCE_ALPHA rely on the compatibility profile.
inline constexpr Enum RED = 0x1903, RED_INTEGER = 0x8D94, RG = 0x8227, RG_INTEGER = 0x8228, RGB = 0x1907,
    RGB_INTEGER = 0x8D98, RGBA = 0x1908, RGBA_INTEGER = 0x8D99, DEPTH_COMPONENT = 0x1902, DEPTH_STENCIL = 0x84F9,
    LUMINANCE_ALPHA = 0x190A, LUMINANCE = 0x1909, ALPHA = 0x1906, BGRA = 0x80E1;
// Winding is judged after projection, so a transform that mirrors the image, such as a flipped y
// axis, turns counter-clockwise triangles clockwise. FrontFace must then change too, or culling
// removes the wrong side. CCW is GL's initial setting.
inline constexpr Enum CCW = 0x0901, CW = 0x0900;
// Asked through GetIntegerv, it gives the longest side a 2D texture may have, in texels.
inline constexpr Enum MAX_TEXTURE_SIZE = 0x0D33;
// The incoming value stands on the left: LESS passes when the new depth is smaller than the stored
// one. For a new 0.5 over a stored 0.5, LESS fails while LEQUAL and EQUAL pass, which matters when
// the same geometry is drawn a second time.
inline constexpr Enum NEVER = 0x0200, LESS = 0x0201, EQUAL = 0x0202, LEQUAL = 0x0203, GREATER = 0x0204,
    NOTEQUAL = 0x0205, GEQUAL = 0x0206, ALWAYS = 0x0207;
// The mode decides how vertices are shared. Six vertices make 6 points, 3 LINES, 5 segments of a
// LINE_STRIP, 6 of a LINE_LOOP, 2 TRIANGLES, or 4 triangles as a strip or fan. A mode left at zero
// means POINTS.
inline constexpr Enum POINTS = 0, LINES = 1, LINE_LOOP = 2, LINE_STRIP = 3, TRIANGLES = 4, TRIANGLE_STRIP = 5,
    TRIANGLE_FAN = 6;
// COMPILE_STATUS and SHADER_TYPE belong to GetShaderiv, LINK_STATUS and the ACTIVE_ names to
// GetProgramiv; the wrong pairing raises INVALID_ENUM and leaves the value unwritten. The log and
// name lengths include the closing zero, so a buffer of exactly that size is enough, and a log
// length of 0 means there is no log.
inline constexpr Enum DELETE_STATUS = 0x8B80, COMPILE_STATUS = 0x8B81, LINK_STATUS = 0x8B82,
    VALIDATE_STATUS = 0x8B83, INFO_LOG_LENGTH = 0x8B84, ATTACHED_SHADERS = 0x8B85, ACTIVE_UNIFORMS = 0x8B86,
    ACTIVE_UNIFORM_MAX_LENGTH = 0x8B87, SHADER_SOURCE_LENGTH = 0x8B88, ACTIVE_ATTRIBUTES = 0x8B89,
    ACTIVE_ATTRIBUTE_MAX_LENGTH = 0x8B8A, SHADER_TYPE = 0x8B4F;
// CreateShader takes one of these. BindAttribLocation takes effect at the next LinkProgram, so it
// has to come before the link.
inline constexpr Enum FRAGMENT_SHADER = 0x8B30, VERTEX_SHADER = 0x8B31;
// A cube map is bound as TEXTURE_CUBE_MAP, but TexImage2D and FramebufferTexture2D address one
// face at a time. The faces are consecutive in the order +X, -X, +Y, -Y, +Z, -Z, so POSITIVE_X + 3
// = 0x8518 is NEGATIVE_Y.
inline constexpr Enum TEXTURE_2D = 0x0DE1, TEXTURE_CUBE_MAP = 0x8513, TEXTURE_CUBE_MAP_POSITIVE_X = 0x8515,
    TEXTURE_CUBE_MAP_NEGATIVE_X = 0x8516, TEXTURE_CUBE_MAP_POSITIVE_Y = 0x8517, TEXTURE_CUBE_MAP_NEGATIVE_Y = 0x8518,
    TEXTURE_CUBE_MAP_POSITIVE_Z = 0x8519, TEXTURE_CUBE_MAP_NEGATIVE_Z = 0x851A;
// INCR and DECR stop at the ends of the range and the _WRAP forms go round: in 8 bits, 255 stays
// 255 with INCR and becomes 0 with INCR_WRAP.
inline constexpr Enum KEEP = 0x1E00, REPLACE = 0x1E01, INCR = 0x1E02, DECR = 0x1E03, INVERT = 0x150A,
    INCR_WRAP = 0x8507, DECR_WRAP = 0x8508;
// These are set on the texture bound to the active unit and stay with that texture. The initial
// minifying filter uses mipmaps, so a texture with just level 0 is incomplete until
// TEXTURE_MIN_FILTER or TEXTURE_MAX_LEVEL is changed or GenerateMipmap is called.
inline constexpr Enum TEXTURE_MAG_FILTER = 0x2800, TEXTURE_MIN_FILTER = 0x2801, TEXTURE_WRAP_S = 0x2802,
    TEXTURE_WRAP_T = 0x2803;
// The first word is the filter within a level, the last the choice between levels:
// LINEAR_MIPMAP_NEAREST blends four texels of one level, LINEAR_MIPMAP_LINEAR does so in two
// levels and blends the results. TEXTURE_MAG_FILTER accepts just NEAREST and LINEAR.
inline constexpr Enum NEAREST = 0x2600, LINEAR = 0x2601, NEAREST_MIPMAP_NEAREST = 0x2700,
    LINEAR_MIPMAP_NEAREST = 0x2701, NEAREST_MIPMAP_LINEAR = 0x2702, LINEAR_MIPMAP_LINEAR = 0x2703;
// For a coordinate of 1.25, REPEAT samples at 0.25, MIRRORED_REPEAT at 0.75, CLAMP_TO_EDGE at the
// last texel and CLAMP_TO_BORDER takes the border colour. TEXTURE_BORDER_COLOR is a parameter name
// and not a wrap mode; its four floats go through TexParameterfv.
inline constexpr Enum CLAMP_TO_EDGE = 0x812F, MIRRORED_REPEAT = 0x8370, REPEAT = 0x2901, CLAMP_TO_BORDER = 0x812D,
    TEXTURE_BORDER_COLOR = 0x1004;
// The values are consecutive, so unit i is TEXTURE0 + i. ActiveTexture wants that sum, while a
// sampler uniform wants the bare index: for unit 3, 0x84C3 goes to ActiveTexture and 3 to
// Uniform1i.
inline constexpr Enum TEXTURE0 = 0x84C0, TEXTURE1 = 0x84C1, TEXTURE2 = 0x84C2, TEXTURE3 = 0x84C3, TEXTURE4 = 0x84C4,
    TEXTURE5 = 0x84C5, TEXTURE6 = 0x84C6, TEXTURE7 = 0x84C7;
// The plain types size one component, the packed ones a whole pixel: 5 + 6 + 5 bits fill two
// bytes, with red in the highest bits, so full red is 0xF800. DrawElements accepts just the
// unsigned byte, short and int as index types, and UNSIGNED_SHORT reaches no vertex beyond 65535.
inline constexpr Enum BYTE = 0x1400, UNSIGNED_BYTE = 0x1401, SHORT = 0x1402, UNSIGNED_SHORT = 0x1403, INT = 0x1404,
    UNSIGNED_INT = 0x1405, FLOAT = 0x1406, FIXED = 0x140C, UNSIGNED_SHORT_4_4_4_4 = 0x8033,
    UNSIGNED_SHORT_5_5_5_1 = 0x8034, UNSIGNED_SHORT_5_6_5 = 0x8363;
// Queries: strings, state, the context's profile and flags.
inline constexpr Enum VENDOR = 0x1F00, RENDERER = 0x1F01, VERSION = 0x1F02, SHADING_LANGUAGE_VERSION = 0x8B8C,
    MAJOR_VERSION = 0x821B, MINOR_VERSION = 0x821C, CONTEXT_FLAGS = 0x821E, CONTEXT_PROFILE_MASK = 0x9126,
    CONTEXT_COMPATIBILITY_PROFILE_BIT = 0x2, CONTEXT_FLAG_DEBUG_BIT = 0x2, UNPACK_ALIGNMENT = 0x0CF5,
    PACK_ALIGNMENT = 0x0D05, VIEWPORT = 0x0BA2, DEBUG_OUTPUT = 0x92E0, DEBUG_OUTPUT_SYNCHRONOUS = 0x8242,
    DONT_CARE = 0x1100, DEBUG_SEVERITY_HIGH = 0x9146, DEBUG_SEVERITY_MEDIUM = 0x9147,
    DEBUG_SEVERITY_LOW = 0x9148, DEBUG_SEVERITY_NOTIFICATION = 0x826B;
// Frame buffers and render buffers.
inline constexpr Enum FRAMEBUFFER = 0x8D40, READ_FRAMEBUFFER = 0x8CA8, DRAW_FRAMEBUFFER = 0x8CA9,
    RENDERBUFFER = 0x8D41, COLOR_ATTACHMENT0 = 0x8CE0, DEPTH_ATTACHMENT = 0x8D00, DEPTH_STENCIL_ATTACHMENT = 0x821A,
    FRAMEBUFFER_COMPLETE = 0x8CD5, TEXTURE_2D_MULTISAMPLE = 0x9100, DEPTH24_STENCIL8 = 0x88F0, RGBA8 = 0x8058,
    FRAMEBUFFER_BINDING = 0x8CA6, RENDERBUFFER_BINDING = 0x8CA7,
    MAX_RENDERBUFFER_SIZE = 0x84E8, DEPTH_COMPONENT32 = 0x81A7, TEXTURE_WIDTH = 0x1000, TEXTURE_HEIGHT = 0x1001,
    TEXTURE_MAX_LEVEL = 0x813D;
// clang-format on
}  // namespace constant

}  // namespace platform::gl
