// The GL functions of the OpenGL namespace and the checked call.
#include "plugins/opengl/gl/Functions.h"

#include <algorithm>
#include <string>

#include "base/Log.h"
#include "base/NumberText.h"
#include "platform/gl/EntryPoints.h"
#include "plugins/opengl/gl/OwnedTextures.h"
#include "plugins/opengl/gl/RendererLink.h"

namespace OpenGL {

namespace {

using platform::gl::gGL;
namespace gl = platform::gl;

// Stale errors logged before one checked call, at most.
constexpr int kMaxStaleErrors = 10;

// Depth of nested ScriptCall objects on this thread. Being per thread, a script call on one thread
// does not change how errors and draws are treated on another.
thread_local int tScriptCalls = 0;

// Names are unsigned in GL and signed in this interface. The cast keeps the 32 bits, so a name
// above 2147483647 survives the trip through a negative number.
gl::Uint GLName(int32_t name) { return static_cast<gl::Uint>(name); }

// The active renderer's mirror of DEPTH_TEST; without an OpenGL renderer
// the missing renderer is reported and GL still gets the call.
void NoteDepthTest(bool enabled) {
  if (gRendererLink.noteDepthTest) gRendererLink.noteDepthTest(enabled);
}

using ParameterQuery = decltype(gl::EntryPoints::GetProgramiv);
using LogQuery = decltype(gl::EntryPoints::GetProgramInfoLog);

// A program's or a shader's info log: its length, then the log into a buffer
// of that length, of which the characters GL reports it wrote are kept (GL's
// terminating zero is not text).
String InfoLog(int32_t object, const char* lengthText, const char* logText, ParameterQuery gl::EntryPoints::*length,
               LogQuery gl::EntryPoints::*log) {
  // Starts at 0 so that a query that GL refuses, which leaves the output untouched, reads as an
  // empty log.
  gl::Int size = 0;
  // The query is a member pointer into the table of entry points, which lets programs and shaders
  // share this code.
  Checked(lengthText, [&] { (gGL.*length)(GLName(object), gl::constant::INFO_LOG_LENGTH, &size); });
  if (size <= 0) return {};
  String text(static_cast<size_t>(size), '\0');
  gl::Sizei written = 0;
  Checked(logText, [&] { (gGL.*log)(GLName(object), size, &written, text.data()); });
  // GL's length counts the terminating zero and its written count does not: the log "ok" has size
  // 3 and written 2, so the text shrinks to 2. The clamp keeps the new size within the buffer
  // whatever was reported.
  text.resize(static_cast<size_t>(std::clamp<gl::Sizei>(written, 0, size)));
  return text;
}

// The attribute arrays as set: enabled or not, and the vertices their data
// holds. Indices beyond the table are past any GL's attribute count.
struct AttributeArray {
  bool enabled = false;
  // Set from the caller's count in Func_VertexAttribPointer; 0 for a null pointer or for data that
  // was forgotten since.
  int64_t vertices = 0;
  // Kept so that ForgetVertexData can find the arrays that use a block of memory; it is compared,
  // not read through.
  const void* data = nullptr;
};
constexpr int32_t kAttributeArrays = 64;
// A record beside GL's own state, kept up to date by the enable, disable, pointer and forget
// functions below. DrawRangeHeld is its reader, so a change made to GL without them would leave
// the range check working on old values.
AttributeArray gAttributeArrays[kAttributeArrays];

// Answers nullptr outside 0 to 63. The callers then skip the record but still pass the index on to
// GL.
AttributeArray* ArrayAt(int32_t index) {
  return index >= 0 && index < kAttributeArrays ? &gAttributeArrays[index] : nullptr;
}

// Whether first .. first + count lies within what every enabled array holds.
bool DrawRangeHeld(int32_t first, int32_t count) {
  // The smallest enabled array sets the limit. With enabled arrays of 6 and 4 vertices, first 2
  // and count 2 pass (4 <= 4), while count 3 is refused (5 > 4). With no array enabled the limit
  // is 0, and an empty range at 0 is all that passes.
  if (first < 0 || count < 0) return false;
  bool any = false;
  int64_t held = 0;
  for (const AttributeArray& array : gAttributeArrays) {
    if (!array.enabled) continue;
    // The first enabled array sets the limit outright; taking the minimum with the initial 0 would
    // refuse every draw that has vertices.
    held = any ? std::min(held, array.vertices) : array.vertices;
    any = true;
  }
  // Added in 64 bits, since two large 32-bit values could overflow and pass as a negative end.
  return static_cast<int64_t>(first) + count <= held;
}

}  // namespace

// The hooks run for the outermost call on a thread; nested calls find the depth above 0 and skip
// them. The depth is raised after the hooks, so GL work they do is not yet treated as the
// script's: its draws skip the range check, and an error that CheckError finds there is fatal.
ScriptCall::ScriptCall() {
  // The render context's pending draws come before the script's call.
  if (tScriptCalls == 0 && gRendererLink.flushDrawing) gRendererLink.flushDrawing();
  if (tScriptCalls == 0 && gRendererLink.forgetProgram) gRendererLink.forgetProgram();
  ++tScriptCalls;
}
ScriptCall::~ScriptCall() { --tScriptCalls; }
bool ScriptCall::Active() { return tScriptCalls > 0; }

// Empties GL's error queue ahead of a call, so that an older error is not blamed on it. GL can
// hold several flags and GetError clears one per call, hence the loop. The bound ends it where
// GetError keeps reporting an error, as it can without a current context.
void DrainErrors(const char* text) {
  gl::Enum error = gGL.GetError();
  for (int logged = 0; error != gl::constant::NO_ERROR && logged < kMaxStaleErrors; ++logged) {
    TAV::Log(0, TAV::Level::Warning, "OpenGL Previous Error #" + TAV::Hex(error) + text);
    error = gGL.GetError();
  }
}

// Reads one error, so it belongs directly after the call named in the text. Inside a script call
// the error is logged and execution goes on; elsewhere it is a fatal error.
void CheckError(const char* text) {
  const gl::Enum error = gGL.GetError();
  if (error == gl::constant::NO_ERROR) return;
  const String message = "OpenGL Error #" + TAV::Hex(error) + text;
  if (ScriptCall::Active()) {
    TAV::Log(0, TAV::Level::Error, message);
    return;
  }
  TAV::FatalError(message);
}

void Func_ActiveTexture(Enum_Texture texture) {
  // The enum holds the unit's number, not GL's constant: value 2 becomes TEXTURE0 + 2.
  gGL.ActiveTexture(gl::constant::TEXTURE0 + static_cast<gl::Enum>(texture));
}
void Func_AttachShader(int32_t program, int32_t shader) { gGL.AttachShader(GLName(program), GLName(shader)); }
void Func_BindTexture(Enum_Target target, int32_t texture) { gGL.BindTexture(ToGL(target), GLName(texture)); }
void Func_BlendFunc(Enum_Factor source, Enum_Factor destination) { gGL.BlendFunc(ToGL(source), ToGL(destination)); }
void Func_Clear(Enum_ClearFlags mask) {
  Checked(": glClear(mask)", [&] { gGL.Clear(ToGL(mask)); });
}
void Func_ClearColor(float red, float green, float blue, float alpha) { gGL.ClearColor(red, green, blue, alpha); }
void Func_ClearDepth(float depth) { gGL.ClearDepth(depth); }
void Func_ClearStencil(int32_t value) { gGL.ClearStencil(value); }
void Func_CompileShader(int32_t shader) {
  Checked(": glCompileShader(Shader)", [&] { gGL.CompileShader(GLName(shader)); });
}
int32_t Func_CreateProgram() { return static_cast<int32_t>(gGL.CreateProgram()); }
int32_t Func_CreateShader(Enum_ShaderType type) { return static_cast<int32_t>(gGL.CreateShader(ToGL(type))); }
void Func_CullFace(Enum_CullMode mode) { gGL.CullFace(ToGL(mode)); }
void Func_DeleteProgram(int32_t program) {
  Checked(": glDeleteProgram(Program)", [&] { gGL.DeleteProgram(GLName(program)); });
}
void Func_DeleteShader(int32_t shader) {
  Checked(": glDeleteShader(Shader)", [&] { gGL.DeleteShader(GLName(shader)); });
}
void Func_DeleteTextures(int32_t count, const uint32_t* textures) {
  Checked(": glDeleteTextures(N, reinterpret_cast<GLuint*>(Textures))", [&] { gGL.DeleteTextures(count, textures); });
}
void Func_DeleteTexturesOf(int32_t count, const TAV::Array<int32_t>& textures) {
  // The count is capped at the array's size so that GL does not read past it: count 5 with three
  // names deletes three. A count of zero or less deletes nothing.
  const int32_t names = std::min(count, static_cast<int32_t>(textures.size()));
  if (names < 1) return;
  // A name is GL's unsigned number; the script holds it as a 32-bit integer.
  const auto* glNames = reinterpret_cast<const uint32_t*>(textures.data());
  Func_DeleteTextures(names, glNames);
  // GL may give a deleted name to a new texture, so the record of owned textures, where one is
  // linked, is told about the same names.
  if (gForgetOwnedTextures) gForgetOwnedTextures(names, glNames);
}
void Func_DepthMask(bool flag) { gGL.DepthMask(flag ? 1 : 0); }
void Func_DepthRange(float nearValue, float farValue) { gGL.DepthRange(nearValue, farValue); }
void Func_Disable(Enum_Cap capability) {
  // DEPTH_TEST is the one capability mirrored in the renderer. The note goes along with the GL
  // call and does not replace it.
  if (capability == Enum_Cap::E_DEPTH_TEST) NoteDepthTest(false);
  gGL.Disable(ToGL(capability));
}
void Func_DisableVertexAttribArray(int32_t index) {
  // Just the flag changes. The vertex count and the pointer stay, so enabling the array again
  // makes them count again.
  if (AttributeArray* array = ArrayAt(index)) array->enabled = false;
  gGL.DisableVertexAttribArray(GLName(index));
}
void Func_DrawArrays(Enum_Mode mode, int32_t first, int32_t count) {
  // The plug-in's own draws size their arrays to the count; a script's range
  // is checked before GL reads (or waits on) vertices that are not there.
  if (ScriptCall::Active() && !DrawRangeHeld(first, count)) {
    // The draw is dropped with a warning and GL never sees it. The second number is one past the
    // last vertex: first 2 and count 3 print "2 to 5".
    TAV::Log(0, TAV::Level::Warning,
             "OpenGL.DrawArrays: vertices " + std::to_string(first) + " to " +
                 std::to_string(static_cast<int64_t>(first) + count) + " are outside the bound vertex data");
    return;
  }
  gGL.DrawArrays(ToGL(mode), first, count);
}
void Func_DrawElements(Enum_Mode mode, int32_t count, Enum_Type type, const void* indices) {
  gGL.DrawElements(ToGL(mode), count, ToGL(type), indices);
}
void Func_Enable(Enum_Cap capability) {
  if (capability == Enum_Cap::E_DEPTH_TEST) NoteDepthTest(true);
  gGL.Enable(ToGL(capability));
}
void Func_EnableVertexAttribArray(int32_t index) {
  if (AttributeArray* array = ArrayAt(index)) array->enabled = true;
  gGL.EnableVertexAttribArray(GLName(index));
}
void Func_FrontFace(Enum_FrontFaceMode mode) { gGL.FrontFace(ToGL(mode)); }
void Func_GenTextures(int32_t count, uint32_t* textures) {
  Checked(": glGenTextures(N, reinterpret_cast<GLuint*>(Textures))", [&] { gGL.GenTextures(count, textures); });
}
int32_t Func_GetAttribLocation(int32_t program, const String& name) {
  return gGL.GetAttribLocation(GLName(program), name.c_str());
}
// Answers no error without asking GL, so a script's query does not take an error away from
// DrainErrors or CheckError.
Enum_Error Func_GetError() { return Enum_Error::E_NO_ERROR; }
String Func_GetProgramInfoLog(int32_t program) {
  return InfoLog(program, ": glGetProgramiv(Program, GL_INFO_LOG_LENGTH, &length)",
                 ": glGetProgramInfoLog(Program, length, &length, &log[0])", &gl::EntryPoints::GetProgramiv,
                 &gl::EntryPoints::GetProgramInfoLog);
}
void Func_GetProgramiv(int32_t program, Enum_ObjectParam parameter, int32_t* values) {
  Checked(": glGetProgramiv(Program, e, Params)", [&] { gGL.GetProgramiv(GLName(program), ToGL(parameter), values); });
}
String Func_GetShaderInfoLog(int32_t shader) {
  return InfoLog(shader, ": glGetShaderiv(Shader, GL_INFO_LOG_LENGTH, &length)",
                 ": glGetShaderInfoLog(Shader, length, &length, &log[0])", &gl::EntryPoints::GetShaderiv,
                 &gl::EntryPoints::GetShaderInfoLog);
}
void Func_GetShaderiv(int32_t shader, Enum_ObjectParam parameter, int32_t* values) {
  Checked(": glGetShaderiv(Shader, e, Params)", [&] { gGL.GetShaderiv(GLName(shader), ToGL(parameter), values); });
}
int32_t Func_GetUniformLocation(int32_t program, const String& name) {
  return gGL.GetUniformLocation(GLName(program), name.c_str());
}
void Func_LinkProgram(int32_t program) {
  Checked(": glLinkProgram(Program)", [&] { gGL.LinkProgram(GLName(program)); });
}
void Func_ShaderSource(int32_t shader, int32_t count, const String& source) {
  const char* text = source.c_str();
  // GL gets one string whatever the count says. The null length array makes it read up to the
  // terminating zero, so source text after an embedded zero is not seen. GL copies the source
  // during the call, so the pointer need not outlive it.
  Checked(": glShaderSource(Shader, Count, &ptr, nullptr)",
          [&] { gGL.ShaderSource(GLName(shader), 1, &text, nullptr); });
}
void Func_TexImage2D(Enum_Target target, int32_t level, Enum_Format internalFormat, int32_t width, int32_t height,
                     int32_t border, Enum_Format format, Enum_Type type, const void* data) {
  Checked(": glTexImage2D(eTarget, Level, eInternalFormat, Width, Height, Border, eFormat, eType, Data)", [&] {
    // GL declares the internal format as a signed integer and the pixel format as an enum, hence
    // the cast on the first. A null data pointer reserves storage with undefined contents.
    gGL.TexImage2D(ToGL(target), level, static_cast<gl::Int>(ToGL(internalFormat)), width, height, border, ToGL(format),
                   ToGL(type), data);
  });
}
void Func_TexParameteri(Enum_Target target, Enum_TexParameter parameter, int32_t value) {
  // The value is one of this namespace's enums, not a GL constant, and the parameter decides
  // which. The two filter parameters read it as a filter, every other parameter reads it as a wrap
  // mode; a new parameter of another kind needs its own case here.
  const bool filter =
      parameter == Enum_TexParameter::E_TEXTURE_MIN_FILTER || parameter == Enum_TexParameter::E_TEXTURE_MAG_FILTER;
  const gl::Enum translated =
      filter ? ToGL(static_cast<Enum_TexParameterFilter>(value)) : ToGL(static_cast<Enum_TexParameterWrap>(value));
  gGL.TexParameteri(ToGL(target), ToGL(parameter), static_cast<gl::Int>(translated));
}
// GL ignores location -1; so do the setters, without a call.
void Func_Uniform1f(int32_t location, float value) {
  if (location != INVALID) gGL.Uniform1f(location, value);
}
void Func_Uniform1i(int32_t location, int32_t value) {
  if (location != INVALID) gGL.Uniform1i(location, value);
}
void Func_Uniform2fv(int32_t location, int32_t count, const float* values) {
  if (location != INVALID) gGL.Uniform2fv(location, count, values);
}
void Func_Uniform3fv(int32_t location, int32_t count, const float* values) {
  if (location != INVALID) gGL.Uniform3fv(location, count, values);
}
void Func_Uniform4fv(int32_t location, int32_t count, const float* values) {
  if (location != INVALID) gGL.Uniform4fv(location, count, values);
}
void Func_UniformMatrix4fv(int32_t location, int32_t count, bool transpose, const float* values) {
  if (location != INVALID) gGL.UniformMatrix4fv(location, count, transpose ? 1 : 0, values);
}
void Func_UseProgram(int32_t program) { gGL.UseProgram(GLName(program)); }
void Func_VertexAttribPointer(int32_t index, int32_t size, Enum_Type type, bool normalized, int32_t stride,
                              const void* pointer, int64_t vertices) {
  // An attribute the program does not have is skipped before the record changes.
  if (index == INVALID) return;
  if (AttributeArray* array = ArrayAt(index)) {
    // The count is taken on the caller's word and bounds later script draws. A null pointer holds
    // no vertices, so while that array is enabled a script's draw of one or more vertices is
    // refused.
    array->vertices = pointer ? vertices : 0;
    array->data = pointer;
  }
  // For client memory GL keeps the address and reads it at the draw, not here. The memory must
  // therefore stay valid until then, or be reported through ForgetVertexData.
  gGL.VertexAttribPointer(GLName(index), size, ToGL(type), normalized ? 1 : 0, stride, pointer);
}
void Func_Viewport(int32_t x, int32_t y, int32_t width, int32_t height) { gGL.Viewport(x, y, width, height); }

// To be called when vertex memory goes away. Each array using that address drops to 0 vertices but
// stays enabled, so script draws are refused until a new pointer is set or the array is disabled.
// GL itself is not told, and the plug-in's own draws are not checked against this record.
void ForgetVertexData(const void* data) {
  // Arrays that were never set also hold a null pointer, so null must not be taken as an address
  // to match.
  if (!data) return;
  for (AttributeArray& array : gAttributeArrays)
    if (array.data == data) array.vertices = 0;
}

// From here to the end the functions accept their arguments and make no GL call, so the state they
// name stays as it was.
void Func_ColorMask(bool, bool, bool, bool) {}
void Func_CopyTexImage2D(Enum_Target, int32_t, Enum_Format, int32_t, int32_t, int32_t, int32_t, int32_t) {}
void Func_DepthFunc(Enum_Func) {}
void Func_StencilFunc(Enum_Func, int32_t, int32_t) {}
void Func_StencilMask(int32_t) {}
void Func_StencilOp(Enum_Test, Enum_Test, Enum_Test) {}
void Func_ValidateProgram(int32_t) {}

}  // namespace OpenGL
