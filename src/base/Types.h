#pragma once
// Basic spellings shared by every class of the runtime.
#include <cstdint>
#include <string>

// Texts are 8-bit UTF-8 strings everywhere.
using String = std::string;

namespace TAV {
using String = ::String;
}  // namespace TAV
