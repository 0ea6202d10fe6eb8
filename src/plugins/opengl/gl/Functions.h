#pragma once
// The OpenGL namespace's GL functions: thin calls through the GL layer's
// entry-point table (platform/gl/EntryPoints.h) with the plug-in's
// enumeration values translated into GL constants (enum/OpenGLEnums.h).
// Without a context every entry point is a stand-in, so a call has no effect
// and a query answers 0.
//
// A checked call logs the GL errors left over from earlier calls (at most
// ten, at Warning, "OpenGL Previous Error #" + the code in hexadecimal + the
// call's text), makes the call, then reads GL's error once: a new error is
// "OpenGL Error #" + code + text at Fatal and the fatal stop; while a
// script's call through the function's API node runs (ScriptCall), it is
// logged at Error instead and the script goes on.
#include <cstdint>

#include "base/Array.h"
#include "base/Types.h"
#include "model/MemberTable.h"
#include "plugins/opengl/enum/OpenGLEnums.h"

namespace OpenGL {

// The location of a uniform or the index of an attribute that a program
// lacks. GL ignores such a uniform; the setters and VertexAttribPointer skip it.
inline constexpr int32_t INVALID = -1;

// While one lives, the checked calls of this thread report a new GL error at
// Error and go on: a script made the call through an API node. Making one
// first draws the render context's pending batch (the script's call comes
// after every draw before it).
class ScriptCall {
 public:
  ScriptCall();
  ~ScriptCall();
  ScriptCall(const ScriptCall&) = delete;
  ScriptCall& operator=(const ScriptCall&) = delete;
  static bool Active();
};

// The checked call's two halves, for the functions' bodies and the
// benchmark: the drain of stale errors before the call and the check after it.
void DrainErrors(const char* text);
void CheckError(const char* text);
template <class Call> void Checked(const char* text, Call&& call) {
  DrainErrors(text);
  call();
  CheckError(text);
}

void Func_ActiveTexture(Enum_Texture texture);
void Func_AttachShader(int32_t program, int32_t shader);
void Func_BindTexture(Enum_Target target, int32_t texture);
void Func_BlendFunc(Enum_Factor source, Enum_Factor destination);
void Func_Clear(Enum_ClearFlags mask);
void Func_ClearColor(float red, float green, float blue, float alpha);
void Func_ClearDepth(float depth);
void Func_ClearStencil(int32_t value);
void Func_CompileShader(int32_t shader);
int32_t Func_CreateProgram();
int32_t Func_CreateShader(Enum_ShaderType type);
void Func_CullFace(Enum_CullMode mode);
void Func_DeleteProgram(int32_t program);
void Func_DeleteShader(int32_t shader);
void Func_DeleteTextures(int32_t count, const uint32_t* textures);
// A script's form: the names are an array of integers, of which at most as
// many as it holds are deleted (none for a count below 1), so GL never reads
// past what the script gave.
void Func_DeleteTexturesOf(int32_t count, const TAV::Array<int32_t>& textures);
void Func_DepthMask(bool flag);
void Func_DepthRange(float nearValue, float farValue);
void Func_Disable(Enum_Cap capability);
void Func_DisableVertexAttribArray(int32_t index);
// A script's draw (inside a ScriptCall) must lie within the vertices that
// every enabled attribute array holds (VertexAttribPointer's `vertices`;
// none with no array enabled): a negative first or count, or a range past
// them, is refused with a Warning and nothing is drawn.
void Func_DrawArrays(Enum_Mode mode, int32_t first, int32_t count);
void Func_DrawElements(Enum_Mode mode, int32_t count, Enum_Type type, const void* indices);
void Func_Enable(Enum_Cap capability);
void Func_EnableVertexAttribArray(int32_t index);
void Func_FrontFace(Enum_FrontFaceMode mode);
void Func_GenTextures(int32_t count, uint32_t* textures);
int32_t Func_GetAttribLocation(int32_t program, const String& name);
// Always NO_ERROR: scripts never read GL's error state.
Enum_Error Func_GetError();
// The log GL reports, as many characters as GL wrote (no terminator); ""
// when the log is empty.
String Func_GetProgramInfoLog(int32_t program);
void Func_GetProgramiv(int32_t program, Enum_ObjectParam parameter, int32_t* values);
String Func_GetShaderInfoLog(int32_t shader);
void Func_GetShaderiv(int32_t shader, Enum_ObjectParam parameter, int32_t* values);
int32_t Func_GetUniformLocation(int32_t program, const String& name);
void Func_LinkProgram(int32_t program);
// GL gets the one source string; `count` is not passed on (GL would read
// that many string pointers).
void Func_ShaderSource(int32_t shader, int32_t count, const String& source);
void Func_TexImage2D(Enum_Target target, int32_t level, Enum_Format internalFormat, int32_t width, int32_t height,
                     int32_t border, Enum_Format format, Enum_Type type, const void* data);
// The value is a TexParameterFilter for the two filters, a TexParameterWrap
// for the two wrap modes.
void Func_TexParameteri(Enum_Target target, Enum_TexParameter parameter, int32_t value);
void Func_Uniform1f(int32_t location, float value);
void Func_Uniform1i(int32_t location, int32_t value);
void Func_Uniform2fv(int32_t location, int32_t count, const float* values);
void Func_Uniform3fv(int32_t location, int32_t count, const float* values);
void Func_Uniform4fv(int32_t location, int32_t count, const float* values);
void Func_UniformMatrix4fv(int32_t location, int32_t count, bool transpose, const float* values);
void Func_UseProgram(int32_t program);
// `vertices`: how many vertices the data holds and stays holding for a
// script's later draws (0: none a script may draw from, as for data whose
// life the plug-in does not keep).
void Func_VertexAttribPointer(int32_t index, int32_t size, Enum_Type type, bool normalized, int32_t stride,
                              const void* pointer, int64_t vertices = 0);
void Func_Viewport(int32_t x, int32_t y, int32_t width, int32_t height);
// The data at `data` is about to be freed: an array pointed there holds no
// vertex a script may draw from any more.
void ForgetVertexData(const void* data);

// Scripts' depth, stencil, colour-mask, copy and validation state: taken and
// not applied (the renderer owns that state).
void Func_ColorMask(bool red, bool green, bool blue, bool alpha);
void Func_CopyTexImage2D(Enum_Target target, int32_t level, Enum_Format internalFormat, int32_t x, int32_t y,
                         int32_t width, int32_t height, int32_t border);
void Func_DepthFunc(Enum_Func function);
void Func_StencilFunc(Enum_Func function, int32_t reference, int32_t mask);
void Func_StencilMask(int32_t mask);
void Func_StencilOp(Enum_Test fail, Enum_Test depthFail, Enum_Test pass);
void Func_ValidateProgram(int32_t program);

// The namespace's GL function nodes. ScriptChecked<&F> (bind/) is
// TAV::Function<&F> whose wrapper runs F inside a ScriptCall.
// clang-format off
#define OPENGL_NAMESPACE_MEMBERS(X, C)                                                  \
  X(C, BIND, ActiveTexture, ScriptChecked<&Func_ActiveTexture>)                         \
  X(C, BIND, AttachShader, ScriptChecked<&Func_AttachShader>)                           \
  X(C, BIND, BindTexture, ScriptChecked<&Func_BindTexture>)                             \
  X(C, BIND, BlendFunc, ScriptChecked<&Func_BlendFunc>)                                 \
  X(C, BIND, Clear, ScriptChecked<&Func_Clear>)                                         \
  X(C, BIND, ClearColor, ScriptChecked<&Func_ClearColor>)                               \
  X(C, BIND, ClearDepth, ScriptChecked<&Func_ClearDepth>)                               \
  X(C, BIND, ClearStencil, ScriptChecked<&Func_ClearStencil>)                           \
  X(C, BIND, ColorMask, ScriptChecked<&Func_ColorMask>)                                 \
  X(C, BIND, CompileShader, ScriptChecked<&Func_CompileShader>)                         \
  X(C, BIND, CopyTexImage2D, ScriptChecked<&Func_CopyTexImage2D>)                       \
  X(C, BIND, CreateProgram, ScriptChecked<&Func_CreateProgram>)                         \
  X(C, BIND, CreateShader, ScriptChecked<&Func_CreateShader>)                           \
  X(C, BIND, CullFace, ScriptChecked<&Func_CullFace>)                                   \
  X(C, BIND, DeleteProgram, ScriptChecked<&Func_DeleteProgram>)                         \
  X(C, BIND, DeleteShader, ScriptChecked<&Func_DeleteShader>)                           \
  X(C, BIND, DeleteTextures, ScriptChecked<&Func_DeleteTexturesOf>)                     \
  X(C, BIND, DepthFunc, ScriptChecked<&Func_DepthFunc>)                                 \
  X(C, BIND, DepthMask, ScriptChecked<&Func_DepthMask>)                                 \
  X(C, BIND, DepthRange, ScriptChecked<&Func_DepthRange>)                               \
  X(C, BIND, Disable, ScriptChecked<&Func_Disable>)                                     \
  X(C, BIND, DisableVertexAttribArray, ScriptChecked<&Func_DisableVertexAttribArray>)   \
  X(C, BIND, DrawArrays, ScriptChecked<&Func_DrawArrays>)                               \
  X(C, BIND, Enable, ScriptChecked<&Func_Enable>)                                       \
  X(C, BIND, EnableVertexAttribArray, ScriptChecked<&Func_EnableVertexAttribArray>)     \
  X(C, BIND, FrontFace, ScriptChecked<&Func_FrontFace>)                                 \
  X(C, BIND, GetAttribLocation, ScriptChecked<&Func_GetAttribLocation>)                 \
  X(C, BIND, GetError, ScriptChecked<&Func_GetError>)                                   \
  X(C, BIND, GetProgramInfoLog, ScriptChecked<&Func_GetProgramInfoLog>)                 \
  X(C, BIND, GetShaderInfoLog, ScriptChecked<&Func_GetShaderInfoLog>)                   \
  X(C, BIND, GetUniformLocation, ScriptChecked<&Func_GetUniformLocation>)               \
  X(C, BIND, LinkProgram, ScriptChecked<&Func_LinkProgram>)                             \
  X(C, BIND, ShaderSource, ScriptChecked<&Func_ShaderSource>)                           \
  X(C, BIND, StencilFunc, ScriptChecked<&Func_StencilFunc>)                             \
  X(C, BIND, StencilMask, ScriptChecked<&Func_StencilMask>)                             \
  X(C, BIND, StencilOp, ScriptChecked<&Func_StencilOp>)                                 \
  X(C, BIND, TexParameteri, ScriptChecked<&Func_TexParameteri>)                         \
  X(C, BIND, Uniform1f, ScriptChecked<&Func_Uniform1f>)                                 \
  X(C, BIND, Uniform1i, ScriptChecked<&Func_Uniform1i>)                                 \
  X(C, BIND, UseProgram, ScriptChecked<&Func_UseProgram>)                               \
  X(C, BIND, ValidateProgram, ScriptChecked<&Func_ValidateProgram>)                     \
  X(C, BIND, Viewport, ScriptChecked<&Func_Viewport>)
// clang-format on

}  // namespace OpenGL
