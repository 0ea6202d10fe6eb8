#include "plugins/root/stream/Adler32.h"

#include <emmintrin.h>

#include <algorithm>

namespace Root {

namespace {
constexpr uint32_t kBase = 65521;
// The most bytes summed before the sums are reduced (zlib's own bound, a
// multiple of 16): the 32-bit vector lanes cannot overflow within it.
constexpr size_t kMaxRun = 5552;
}  // namespace

// Over n bytes x1..xn: a' = a + sum(xj); b' = b + n * a + sum((n - j + 1) * xj).
// Each block of sixteen adds its sum to a; to b, its bytes weighted 16..1,
// plus sixteen times the sum of the blocks before it in the run.
uint32_t Adler32(uint32_t adler, const uint8_t* bytes, size_t size) {
  uint64_t a = adler & 0xffff, b = adler >> 16;
  const __m128i zero = _mm_setzero_si128();
  const __m128i firstWeights = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
  const __m128i lastWeights = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
  while (size > 0) {
    const size_t run = std::min(size, kMaxRun);
    const size_t blocks = run / 16;
    size -= run;
    if (blocks > 0) {
      __m128i sums = zero, before = zero, weighted = zero;
      for (size_t i = 0; i < blocks; ++i, bytes += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes));
        before = _mm_add_epi32(before, sums);
        sums = _mm_add_epi32(sums, _mm_sad_epu8(block, zero));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(block, zero), firstWeights));
        weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(block, zero), lastWeights));
      }
      alignas(16) uint32_t lanes[3][4];
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes[0]), sums);
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes[1]), before);
      _mm_store_si128(reinterpret_cast<__m128i*>(lanes[2]), weighted);
      const uint64_t sum = uint64_t(lanes[0][0]) + lanes[0][2];
      const uint64_t earlier = uint64_t(lanes[1][0]) + lanes[1][2];
      const uint64_t weights = uint64_t(lanes[2][0]) + lanes[2][1] + lanes[2][2] + lanes[2][3];
      b = (b + blocks * 16 * a + 16 * earlier + weights) % kBase;
      a = (a + sum) % kBase;
    }
    for (size_t rest = run % 16; rest > 0; --rest) {
      a += *bytes++;
      b += a;
    }
    a %= kBase;
    b %= kBase;
  }
  return static_cast<uint32_t>(b << 16 | a);
}

}  // namespace Root
