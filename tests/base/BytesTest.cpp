// Copies of large byte blocks: every byte lands in order whatever the two
// blocks' places modulo 4 KiB (those just past the source go in pieces), and
// an append grows the string as append does, also from its own bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Bytes.h"

namespace {

std::string BytesPattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 251);
  return bytes;
}

TEST(ByteCopies, EveryPlaceAndSizeCopiesEveryByte) {
  const size_t sizes[] = {0, 1, 2048, 2049, 5000, 16390};
  // The target's place past the source modulo 4 KiB: inside the slow band and beside it.
  const size_t distances[] = {0, 1, 6, 9, 63, 64, 100, 4095};
  const std::string source = BytesPattern(16390);
  std::vector<char> block(3 * 4096 + 16390 + 4096);
  // The source at a page start of its own block, so that the distance is the one named.
  std::vector<char> from(16390 + 4096);
  char* start = from.data() + (4096 - reinterpret_cast<uintptr_t>(from.data()) % 4096) % 4096;
  std::copy(source.begin(), source.end(), start);
  char* page = block.data() + (4096 - reinterpret_cast<uintptr_t>(block.data()) % 4096) % 4096;
  for (size_t size : sizes) {
    for (size_t distance : distances) {
      SCOPED_TRACE(std::to_string(size) + " bytes, " + std::to_string(distance) + " past");
      char* target = page + 4096 + distance;
      EXPECT_EQ(TAV::CopyAliases(target, start, size), size > TAV::kCopyPiece && distance < 64);
      std::fill(block.begin(), block.end(), '\xee');
      TAV::CopyBytes(target, start, size);
      EXPECT_EQ(std::string(target, size), source.substr(0, size));
      EXPECT_EQ(target[size], '\xee');
      std::string appended = "head";
      TAV::AppendBytes(appended, start, size);
      EXPECT_EQ(appended, "head" + source.substr(0, size));
    }
  }
  // The string's own bytes, appended to itself.
  std::string own = source;
  TAV::AppendBytes(own, own.data() + 10, 5000);
  EXPECT_EQ(own, source + source.substr(10, 5000));
}

}  // namespace
