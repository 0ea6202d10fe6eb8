/*
 * Swaps the table of GL entry points for functions that note each call, and puts the old table
 * back at the end. The slots are lambdas without captures, so they reach the living fake through
 * one pointer shared by the file. The constructor first fills the table with the general recorder,
 * then replaces the slots that must write through a pointer, give a status or note an array's
 * contents. Tests script the answers and read the calls from the same object.
 */
#include "RecordingGL.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "platform/gl/EntryPoints.h"

namespace tavtest {

namespace {

// Set only while a fake lives. Current() does not check it, so no recording slot may be called
// outside that time.
RecordingGL* gRecording = nullptr;

template <class T> double RecordedValue(T value) {
  // An address differs from run to run, so only whether it is set is kept.
  if constexpr (std::is_pointer_v<T>)
    return value ? 1 : 0;
  else
    return static_cast<double>(value);
}
template <class... A> std::vector<double> RecordedArguments(A... arguments) { return {RecordedValue(arguments)...}; }

template <class R> R Recorded(const char* name, std::vector<double> arguments) {
  RecordingGL& fake = RecordingGL::Current();
  if constexpr (std::is_void_v<R>) {
    fake.calls.push_back({name, std::move(arguments)});
  } else if constexpr (std::is_pointer_v<R>) {
    fake.calls.push_back({name, std::move(arguments)});
    return nullptr;
  } else {
    // Errors are taken from the front: with 7 and 8 scripted, the answers are 7, 8, then 0.
    // Returning early keeps these polls out of the call list.
    if (std::strcmp(name, "glGetError") == 0) {
      if (fake.errors.empty()) return 0;
      const R error = static_cast<R>(fake.errors.front());
      fake.errors.pop_front();
      return error;
    }
    fake.calls.push_back({name, std::move(arguments)});
    return 0;
  }
}

// The queries that write through their last argument.
template <class Object>
void Parameter(const char* name, Object object, platform::gl::Enum which, platform::gl::Int* out) {
  RecordingGL& fake = RecordingGL::Current();
  fake.calls.push_back({name, RecordedArguments(object, which, out)});
  if (out) *out = fake.parameters.count(name) ? fake.parameters.at(name) : 0;
}
void Log(const char* name, platform::gl::Uint object, platform::gl::Sizei size, platform::gl::Sizei* length,
         char* log) {
  RecordingGL& fake = RecordingGL::Current();
  fake.calls.push_back({name, RecordedArguments(object, size, length, log)});
  // Leaves room for the terminating zero: "abcdef" with size 4 copies "abc" and reports 3. A size
  // of 0 writes no text and reports 0.
  const auto count = std::min<size_t>(fake.infoLog.size(), size > 0 ? static_cast<size_t>(size) - 1 : 0);
  if (log && size > 0) {
    std::memcpy(log, fake.infoLog.data(), count);
    log[count] = '\0';
  }
  if (length) *length = static_cast<platform::gl::Sizei>(count);
}

}  // namespace

RecordingGL::RecordingGL() : mReplaced(platform::gl::gGL) {
  using namespace platform::gl;
  gRecording = this;
#define TAVTEST_RECORD(R, name, parameters, arguments) \
  gGL.name = [] parameters -> R { return Recorded<R>("gl" #name, RecordedArguments arguments); };
  TAV_GL_ENTRY_POINTS(TAVTEST_RECORD)
#undef TAVTEST_RECORD
  gGL.GetProgramiv = [](Uint program, Enum which, Int* out) { Parameter("glGetProgramiv", program, which, out); };
  gGL.GetShaderiv = [](Uint shader, Enum which, Int* out) { Parameter("glGetShaderiv", shader, which, out); };
  // There is no object to note, so 0 takes its place and the queried name stays the second
  // argument.
  gGL.GetIntegerv = [](Enum which, Int* out) { Parameter("glGetIntegerv", 0, which, out); };
  gGL.CheckFramebufferStatus = [](Enum target) -> Enum {
    RecordingGL& fake = RecordingGL::Current();
    fake.calls.push_back({"glCheckFramebufferStatus", RecordedArguments(target)});
    return fake.parameters.count("glCheckFramebufferStatus") ? fake.parameters.at("glCheckFramebufferStatus")
                                                             : constant::FRAMEBUFFER_COMPLETE;
  };
  // The count and then the names GL reads: as many as the count says.
  gGL.DeleteTextures = [](Sizei count, const Uint* names) {
    std::vector<double> arguments{static_cast<double>(count)};
    // Two names 3 and 4 are noted as 2, 3, 4.
    for (Sizei i = 0; i < count; ++i) arguments.push_back(names[i]);
    RecordingGL::Current().calls.push_back({"glDeleteTextures", std::move(arguments)});
  };
  gGL.GetProgramInfoLog = [](Uint program, Sizei size, Sizei* length, Char* log) {
    Log("glGetProgramInfoLog", program, size, length, log);
  };
  gGL.GetShaderInfoLog = [](Uint shader, Sizei size, Sizei* length, Char* log) {
    Log("glGetShaderInfoLog", shader, size, length, log);
  };
}

RecordingGL::~RecordingGL() {
  // The table goes back first, so no slot that needs the pointer is left when it is cleared.
  platform::gl::gGL = mReplaced;
  gRecording = nullptr;
}

std::vector<GLCall> RecordingGL::Calls(const std::string& name) const {
  std::vector<GLCall> found;
  std::copy_if(calls.begin(), calls.end(), std::back_inserter(found), [&](const GLCall& c) { return c.name == name; });
  return found;
}

RecordingGL& RecordingGL::Current() { return *gRecording; }

}  // namespace tavtest
