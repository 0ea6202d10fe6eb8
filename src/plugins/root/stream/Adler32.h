#pragma once
// The Adler-32 check value of a zlib stream, as zlib's adler32() gives it,
// sixteen bytes a step with the vector instructions every x86-64 processor
// has: zlib's own takes about three times as long, a third of inflating.
#include <cstddef>
#include <cstdint>

namespace Root {

// The check value of `size` more bytes after those that gave `adler` (1 for none).
uint32_t Adler32(uint32_t adler, const uint8_t* bytes, size_t size);

}  // namespace Root
