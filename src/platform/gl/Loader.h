#pragma once
// Inside the GL layer: fills every slot of the entry-point table through the
// context's lookup (a name such as "glClear" to its address, null when the
// context lacks it); a slot without an address keeps its stand-in.
namespace platform::gl {

void LoadEntryPoints(void* (*lookup)(const char* name));

}  // namespace platform::gl
