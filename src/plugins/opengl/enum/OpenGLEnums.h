#pragma once
// The OpenGL plug-in's enumerations: each one name list, in value order (a
// flags set's i-th name is bit 1 << i), from which come the type
// OpenGL::Enum_<Name>, its name table OpenGL::EnumNames_<Name> and, for the
// lists whose names are GL's own ("GL_" + name), the table of GL constants
// that ToGL reads. "OpenGL.Renderer.RenderPhase" is listed here; the renderer
// class expands it with TAV_MEMBER_ENUM.
#include <cstdint>
#include <iterator>

#include "base/Enum.h"
#include "platform/gl/EntryPoints.h"

// clang-format off
#define OPENGL_CAP_NAMES(X, T) X(T, BLEND) X(T, CULL_FACE) X(T, DEPTH_TEST) X(T, DITHER) X(T, POLYGON_OFFSET_FILL) \
  X(T, SAMPLE_ALPHA_TO_COVERAGE) X(T, SAMPLE_COVERAGE) X(T, SCISSOR_TEST) X(T, STENCIL_TEST)
#define OPENGL_CLEAR_FLAGS_NAMES(X, T) X(T, COLOR_BUFFER_BIT) X(T, DEPTH_BUFFER_BIT) X(T, STENCIL_BUFFER_BIT)
#define OPENGL_CULL_MODE_NAMES(X, T) X(T, FRONT) X(T, BACK) X(T, FRONT_AND_BACK)
#define OPENGL_ERROR_NAMES(X, T) X(T, NO_ERROR) X(T, INVALID_ENUM) X(T, INVALID_VALUE) X(T, INVALID_OPERATION) \
  X(T, INVALID_FRAMEBUFFER_OPERATION) X(T, OUT_OF_MEMORY)
#define OPENGL_FACTOR_NAMES(X, T) X(T, ZERO) X(T, ONE) X(T, SRC_COLOR) X(T, ONE_MINUS_SRC_COLOR) X(T, DST_COLOR) \
  X(T, ONE_MINUS_DST_COLOR) X(T, SRC_ALPHA) X(T, ONE_MINUS_SRC_ALPHA) X(T, DST_ALPHA) X(T, ONE_MINUS_DST_ALPHA)   \
  X(T, CONSTANT_COLOR) X(T, ONE_MINUS_CONSTANT_COLOR) X(T, CONSTANT_ALPHA) X(T, ONE_MINUS_CONSTANT_ALPHA)         \
  X(T, SRC_ALPHA_SATURATE)
#define OPENGL_FORMAT_NAMES(X, T) X(T, RED) X(T, RED_INTEGER) X(T, RG) X(T, RG_INTEGER) X(T, RGB) X(T, RGB_INTEGER) \
  X(T, RGBA) X(T, RGBA_INTEGER) X(T, DEPTH_COMPONENT) X(T, DEPTH_STENCIL) X(T, LUMINANCE_ALPHA) X(T, LUMINANCE)    \
  X(T, ALPHA)
#define OPENGL_FRONT_FACE_MODE_NAMES(X, T) X(T, CCW) X(T, CW)
#define OPENGL_FUNC_NAMES(X, T) X(T, NEVER) X(T, LESS) X(T, EQUAL) X(T, LEQUAL) X(T, GREATER) X(T, NOTEQUAL) \
  X(T, GEQUAL) X(T, ALWAYS)
#define OPENGL_MODE_NAMES(X, T) X(T, POINTS) X(T, LINE_STRIP) X(T, LINE_LOOP) X(T, LINES) X(T, TRIANGLE_STRIP) \
  X(T, TRIANGLE_FAN) X(T, TRIANGLES)
#define OPENGL_OBJECT_PARAM_NAMES(X, T) X(T, DELETE_STATUS) X(T, LINK_STATUS) X(T, VALIDATE_STATUS)         \
  X(T, INFO_LOG_LENGTH) X(T, ATTACHED_SHADERS) X(T, ACTIVE_ATTRIBUTES) X(T, ACTIVE_ATTRIBUTE_MAX_LENGTH)     \
  X(T, ACTIVE_UNIFORMS) X(T, ACTIVE_UNIFORM_MAX_LENGTH) X(T, SHADER_TYPE) X(T, COMPILE_STATUS)               \
  X(T, SHADER_SOURCE_LENGTH)
#define OPENGL_SHADER_TYPE_NAMES(X, T) X(T, VERTEX_SHADER) X(T, FRAGMENT_SHADER)
#define OPENGL_TARGET_NAMES(X, T) X(T, TEXTURE_2D) X(T, TEXTURE_CUBE_MAP) X(T, TEXTURE_CUBE_MAP_POSITIVE_X)     \
  X(T, TEXTURE_CUBE_MAP_NEGATIVE_X) X(T, TEXTURE_CUBE_MAP_POSITIVE_Y) X(T, TEXTURE_CUBE_MAP_NEGATIVE_Y)        \
  X(T, TEXTURE_CUBE_MAP_POSITIVE_Z) X(T, TEXTURE_CUBE_MAP_NEGATIVE_Z)
#define OPENGL_TEST_NAMES(X, T) X(T, KEEP) X(T, ZERO) X(T, REPLACE) X(T, INCR) X(T, INCR_WRAP) X(T, DECR) \
  X(T, DECR_WRAP) X(T, INVERT)
#define OPENGL_TEX_PARAMETER_NAMES(X, T) X(T, TEXTURE_MIN_FILTER) X(T, TEXTURE_MAG_FILTER) X(T, TEXTURE_WRAP_S) \
  X(T, TEXTURE_WRAP_T)
#define OPENGL_TEX_PARAMETER_FILTER_NAMES(X, T) X(T, NEAREST) X(T, LINEAR) X(T, NEAREST_MIPMAP_NEAREST) \
  X(T, LINEAR_MIPMAP_NEAREST) X(T, NEAREST_MIPMAP_LINEAR) X(T, LINEAR_MIPMAP_LINEAR)
#define OPENGL_TEX_PARAMETER_WRAP_NAMES(X, T) X(T, CLAMP_TO_EDGE) X(T, MIRRORED_REPEAT) X(T, REPEAT)
#define OPENGL_TEXTURE_NAMES(X, T) X(T, TEXTURE0) X(T, TEXTURE1) X(T, TEXTURE2) X(T, TEXTURE3) X(T, TEXTURE4) \
  X(T, TEXTURE5) X(T, TEXTURE6) X(T, TEXTURE7)
#define OPENGL_TYPE_NAMES(X, T) X(T, BYTE) X(T, UNSIGNED_BYTE) X(T, SHORT) X(T, UNSIGNED_SHORT)           \
  X(T, UNSIGNED_SHORT_5_6_5) X(T, UNSIGNED_SHORT_4_4_4_4) X(T, UNSIGNED_SHORT_5_5_5_1) X(T, FIXED) X(T, FLOAT) \
  X(T, INT) X(T, UNSIGNED_INT)
// The plug-in's own: the VR back-ends a project allows (flags), and the
// renderer's phase ("OpenGL.Renderer.RenderPhase").
#define OPENGL_VR_SYSTEM_NAMES(X, T) X(T, OpenXR) X(T, OpenVR)
#define OPENGL_RENDER_PHASE_NAMES(X, T) X(T, Draw) X(T, HitTest) X(T, ShadowMap)

// X(Type, LIST): the eighteen enumerations whose names are GL constants.
#define OPENGL_GL_ENUMS(X)                                                                                      \
  X(Cap, OPENGL_CAP_NAMES) X(ClearFlags, OPENGL_CLEAR_FLAGS_NAMES) X(CullMode, OPENGL_CULL_MODE_NAMES)          \
  X(Error, OPENGL_ERROR_NAMES) X(Factor, OPENGL_FACTOR_NAMES) X(Format, OPENGL_FORMAT_NAMES)                    \
  X(FrontFaceMode, OPENGL_FRONT_FACE_MODE_NAMES) X(Func, OPENGL_FUNC_NAMES) X(Mode, OPENGL_MODE_NAMES)          \
  X(ObjectParam, OPENGL_OBJECT_PARAM_NAMES) X(ShaderType, OPENGL_SHADER_TYPE_NAMES) X(Target, OPENGL_TARGET_NAMES) \
  X(Test, OPENGL_TEST_NAMES) X(TexParameter, OPENGL_TEX_PARAMETER_NAMES)                                        \
  X(TexParameterFilter, OPENGL_TEX_PARAMETER_FILTER_NAMES) X(TexParameterWrap, OPENGL_TEX_PARAMETER_WRAP_NAMES) \
  X(Texture, OPENGL_TEXTURE_NAMES) X(Type, OPENGL_TYPE_NAMES)
// clang-format on

namespace OpenGL {

TAV_USE_FLAG_OPERATORS;

TAV_ENUM(Cap, OPENGL_CAP_NAMES);
TAV_FLAGS(ClearFlags, OPENGL_CLEAR_FLAGS_NAMES);
TAV_ENUM(CullMode, OPENGL_CULL_MODE_NAMES);
TAV_ENUM(Error, OPENGL_ERROR_NAMES);
TAV_ENUM(Factor, OPENGL_FACTOR_NAMES);
TAV_ENUM(Format, OPENGL_FORMAT_NAMES);
TAV_ENUM(FrontFaceMode, OPENGL_FRONT_FACE_MODE_NAMES);
TAV_ENUM(Func, OPENGL_FUNC_NAMES);
TAV_ENUM(Mode, OPENGL_MODE_NAMES);
TAV_ENUM(ObjectParam, OPENGL_OBJECT_PARAM_NAMES);
TAV_ENUM(ShaderType, OPENGL_SHADER_TYPE_NAMES);
TAV_ENUM(Target, OPENGL_TARGET_NAMES);
TAV_ENUM(Test, OPENGL_TEST_NAMES);
TAV_ENUM(TexParameter, OPENGL_TEX_PARAMETER_NAMES);
TAV_ENUM(TexParameterFilter, OPENGL_TEX_PARAMETER_FILTER_NAMES);
TAV_ENUM(TexParameterWrap, OPENGL_TEX_PARAMETER_WRAP_NAMES);
TAV_ENUM(Texture, OPENGL_TEXTURE_NAMES);
TAV_ENUM(Type, OPENGL_TYPE_NAMES);
TAV_FLAGS(VRSystem, OPENGL_VR_SYSTEM_NAMES);

// The GL constants of an enumeration's names, in value order.
template <class E> struct GLConstants;
#define OPENGL_GL_CONSTANT(T, name) platform::gl::constant::name,
#define OPENGL_GL_CONSTANTS(Type, LIST)                                              \
  template <> struct GLConstants<Enum_##Type> {                                      \
    static constexpr platform::gl::Enum kTable[] = {LIST(OPENGL_GL_CONSTANT, Type)}; \
  };
OPENGL_GL_ENUMS(OPENGL_GL_CONSTANTS)
#undef OPENGL_GL_CONSTANTS
#undef OPENGL_GL_CONSTANT

// The GL constant of an index value; a value outside the table gives 0.
template <class E> constexpr platform::gl::Enum ToGL(E value) {
  const auto index = static_cast<int64_t>(value);
  const auto& table = GLConstants<E>::kTable;
  return index >= 0 && index < static_cast<int64_t>(std::size(table)) ? table[index] : 0;
}
// The GL bits of a flags value: each set bit's constant, joined; bits past
// the table are ignored.
template <class E>
  requires TAV::FlagsSet<E>
constexpr platform::gl::Enum ToGL(E value) {
  const auto bits = static_cast<uint64_t>(value);
  const auto& table = GLConstants<E>::kTable;
  platform::gl::Enum joined = 0;
  for (size_t i = 0; i < std::size(table); ++i)
    if (bits & (uint64_t{1} << i)) joined |= table[i];
  return joined;
}

}  // namespace OpenGL
