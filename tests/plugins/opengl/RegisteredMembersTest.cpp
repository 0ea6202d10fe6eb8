// Members the registration binds, reached from Lua on a live state: the
// texture deletion with its names as an integer array, the renderer's
// render-window array members, and the render context's transforms on an
// OpenGL context and on the GUI's own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OpenGLAPIFixture.h"
#include "RecordingGL.h"
#include "base/Log.h"
#include "kit/LogCapture.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/window/RendererWindow.h"

namespace tavtest {
namespace {

using OpenGLMembers = OpenGLHost;

// The names go to GL as the array holds them, at most as many as it holds
// and none for a count below 1; anything but an array (a table, or a
// variant holding one) is the array pull's Lua error, and GL is not called.
TEST_F(OpenGLMembers, DeleteTexturesTakesItsNamesAsAnIntegerArray) {
  RecordingGL fake;
  const struct {
    const char* call;
    const char* error;
    std::vector<double> deleted;  // the count GL is given, then the names it reads
  } kCases[] = {
      {"OpenGL.DeleteTextures(2, {5, 9})", "", {2, 5, 9}},
      {"OpenGL.DeleteTextures(5, {7})", "", {1, 7}},
      {"OpenGL.DeleteTextures(1, {4294967295})", "", {1, 4294967295.0}},
      {"OpenGL.DeleteTextures(2, Root.Variant._New18({11, 12, 13}))", "", {2, 11, 12}},
      {"OpenGL.DeleteTextures(0, {7})", "", {}},
      {"OpenGL.DeleteTextures(-3, {7})", "", {}},
      {"OpenGL.DeleteTextures(1, {})", "", {}},
      {"OpenGL.DeleteTextures(1, OpenGL.Surface._New())", "Array expected but non-array was provided.", {}},
      {"OpenGL.DeleteTextures(1, 5)", "Array expected but non-array was provided.", {}},
      {"OpenGL.DeleteTextures(1, nil)", "Array expected but non-array was provided.", {}},
      {"OpenGL.DeleteTextures(1)",
       "Function 'OpenGL::DeleteTextures' expected 2 argument(s), but 1 was provided.", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.call);
    fake.calls.clear();
    LogCapture log;
    EXPECT_EQ(Try(c.call), c.error);
    const std::vector<GLCall> calls = fake.Calls("glDeleteTextures");
    if (c.deleted.empty()) {
      EXPECT_TRUE(calls.empty());
    } else {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].arguments, c.deleted);
    }
    EXPECT_EQ(log.Count(), 0u);
  }
}

// The eleven array members of the render windows, each reached from a
// script with nothing logged; then windows A, B, E: the last from the back,
// D inserted before B, a window not in the array removed (nothing changes),
// and an index past the end reported and read as null.
TEST_F(OpenGLMembers, TheRendererWindowsArrayMembersReachScripts) {
  OpenGL::Func_PluginInit();
  LogCapture log;
  EXPECT_EQ(Try("local r = GUI.ActiveRenderer "
                "local a, b, c = OpenGL.RendererWindow._New(), OpenGL.RendererWindow._New(), "
                "OpenGL.RendererWindow._New() "
                "r:_Add_RendererWindows(a) r:_InsertAt_RendererWindows(0, b) r:_Insert_RendererWindows(a, c) "
                "assert(r:_Size_RendererWindows() == 3, 'size') "
                "assert(r:_GetAt_RendererWindows(0) == b and r:_GetBackAt_RendererWindows(0) == a, 'read') "
                "r:_SetAt_RendererWindows(1, a) r:_SetBackAt_RendererWindows(0, c) "
                "assert(r:_GetAt_RendererWindows(1) == a and r:_GetAt_RendererWindows(2) == c, 'set') "
                "r:_RemoveAt_RendererWindows(0) r:_Remove_RendererWindows(c) "
                "assert(r:_Size_RendererWindows() == 1 and r:_Get_RendererWindows()[1] == a, 'remove') "
                "r:_Set_RendererWindows({b, c}) assert(#r.RendererWindows == 2, 'whole') "
                "r:_Clear_RendererWindows() assert(r:_Size_RendererWindows() == 0, 'clear')"),
            "");
  EXPECT_EQ(log.Count(), 0u) << log.Messages()[0];

  EXPECT_EQ(Try("local r = GUI.ActiveRenderer "
                "local A, B, D, E, X = OpenGL.RendererWindow._New(), OpenGL.RendererWindow._New(), "
                "OpenGL.RendererWindow._New(), OpenGL.RendererWindow._New(), OpenGL.RendererWindow._New() "
                "r.RendererWindows = {A, B, E} "
                "assert(r:_GetBackAt_RendererWindows(0) == E, 'back') "
                "r:_Insert_RendererWindows(B, D) "
                "local w = r.RendererWindows assert(w[1] == A and w[2] == D and w[3] == B and w[4] == E, 'insert') "
                "r:_Remove_RendererWindows(X) assert(r:_Size_RendererWindows() == 4, 'remove') "
                "assert(r:_GetAt_RendererWindows(5) == null, 'past the end') "
                "r:_Clear_RendererWindows()"),
            "");
  EXPECT_EQ(log.Count(), 1u);
  EXPECT_TRUE(log.Has(TAV::Level::Error, "Invalid 'OpenGL::RendererWindow' array index: 5, size: 4"))
      << log.Messages()[0];
  OpenGL::Func_PluginTerminate();
}

// The four transforms of a render context, read and written from a script
// on an OpenGL context and on the GUI's own: each reads its default and
// then the vector written, with nothing logged.
TEST_F(OpenGLMembers, TheTransformsReadAndWriteOnEveryRenderContext) {
  const struct {
    const char* property;
    const char* fields;
    const char* initial;
    const char* written;
  } kTransforms[] = {
      {"Translation", "v.X, v.Y, v.Z", "0 0 0", "Root.Vector3._New2(1, 2, 3)"},
      {"Scaling", "v.X, v.Y, v.Z", "1 1 1", "Root.Vector3._New2(2, 3, 4)"},
      {"Rotation", "v.X, v.Y, v.Z, v.W", "0 0 0 1", "Root.Vector4._New2(0, 1, 0, 0)"},
      {"TextScaling", "v.X, v.Y", "1 1", "Root.Vector2._New2(3, 5)"},
  };
  const char* const kWritten[] = {"1 2 3", "2 3 4", "0 1 0 0", "3 5"};
  for (const char* context : {"OpenGL.RenderContext._New()", "GUI.RenderContext._New()"}) {
    for (size_t i = 0; i < std::size(kTransforms); ++i) {
      const auto& t = kTransforms[i];
      SCOPED_TRACE(std::string(context) + " " + t.property);
      LogCapture log;
      const std::string read = std::string("local v = c.") + t.property + " return table.concat({" + t.fields + "}, ' ')";
      EXPECT_EQ(Try(std::string("local c = ") + context + " rawset(_G, 'c', c) " +
                    "local function read() " + read + " end "
                    "assert(read():gsub('%.0', '') == '" + t.initial + "', 'initial: ' .. read()) "
                    "c." + t.property + " = " + t.written + " "
                    "assert(read():gsub('%.0', '') == '" + kWritten[i] + "', 'written: ' .. read())"),
                "");
      EXPECT_EQ(log.Count(), 0u) << log.Messages()[0];
    }
  }
}

}  // namespace
}  // namespace tavtest
