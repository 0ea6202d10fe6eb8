#pragma once
// The native-call guard shared by the script wrappers of every plug-in: true
// from program start until the Lua scripter first executes a script, false
// from then on. While it is true, wrappers of members with parameters and
// setter wrappers convert their arguments but call and store nothing.
namespace TAV {
extern bool gSuppressNativeCalls;
}
