#pragma once
// The recording fake of the GL entry points: while it lives, every slot of
// the table records its call (name and arguments; a pointer as 1 when set,
// but glDeleteTextures records the count and then the names it reads),
// glGetError answers a scripted sequence (then 0), the parameter queries
// write a scripted value, the info logs a scripted text, a frame buffer is
// complete unless a status is scripted, and every other result is 0. The table it replaced comes back when it ends.
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/gl/EntryPoints.h"

namespace tavtest {

struct GLCall {
  std::string name;
  std::vector<double> arguments;
};

class RecordingGL {
 public:
  RecordingGL();
  ~RecordingGL();
  RecordingGL(const RecordingGL&) = delete;
  RecordingGL& operator=(const RecordingGL&) = delete;

  // The calls since the fake began (or since Clear), glGetError left out.
  std::vector<GLCall> calls;
  // What glGetError answers, in order.
  std::deque<unsigned> errors;
  // What glGetProgramiv, glGetShaderiv and glGetIntegerv write and what
  // glCheckFramebufferStatus answers, by the entry point's name; and the
  // text the info logs give (GL's way: the characters and a terminating
  // zero, the count without it).
  std::map<std::string, int> parameters;
  std::string infoLog;

  // The calls of that entry point.
  std::vector<GLCall> Calls(const std::string& name) const;
  // The one fake alive.
  static RecordingGL& Current();

 private:
  platform::gl::EntryPoints mReplaced;
};

}  // namespace tavtest
