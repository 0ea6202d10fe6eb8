/*
 * Implements byte streams over a stdio file and over a caller's memory, with relative seeks and
 * string reads built in the base class on the virtual calls. Each stream keeps one position that
 * reads, writes and seeks share. A file stream counts positions from its start offset and cuts
 * every transfer to what its limit leaves. A memory stream cuts transfers to the buffer's
 * remaining bytes.
 */
#include "toolkit/Stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {
// The sum held within the 64-bit range (positions are cut to the size anyway).
std::int64_t add_held(std::int64_t a, std::int64_t b) {
  // Addition overflows only when both operands have the same sign, so the sign of b alone tells
  // which end of the range to hold.
  std::int64_t sum = 0;
  if (__builtin_add_overflow(a, b, &sum)) return b < 0 ? INT64_MIN : INT64_MAX;
  return sum;
}
}  // namespace

std::int64_t gui_stream::seek_from(std::int64_t offset, std::int32_t origin) {
  switch (origin) {
    case 0:
      return seek(offset);
    case 1:
      return seek(add_held(tell(), offset));
    case 2:
      return seek(add_held(get_size(), offset));
    default:
      return -1;
  }
}

bool gui_stream::at_end() { return tell() >= get_size(); }

// Sizes the string for the whole request, reads straight into it, then cuts it to the bytes
// received; a negative count gives an empty string.
std::string gui_stream::read_string(std::int64_t count) {
  std::string text(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)), '\0');
  const std::int64_t got = read(text.data(), static_cast<std::int64_t>(text.size()));
  text.resize(static_cast<std::size_t>(std::clamp<std::int64_t>(got, 0, static_cast<std::int64_t>(text.size()))));
  return text;
}

gui_file_stream::gui_file_stream(const std::string& path, bool write, std::int64_t start, std::int64_t limit)
    : mStart(std::max<std::int64_t>(start, 0)), mLimit(limit < 0 ? -1 : limit) {
  mFile = std::fopen(path.c_str(), write ? "wb" : "rb");
  if (mFile) fseeko(mFile, static_cast<off_t>(mStart), SEEK_SET);
}

gui_file_stream::~gui_file_stream() { destroy(); }

void gui_file_stream::destroy() {
  if (!mFile) return;
  std::fflush(mFile);
  std::fclose(mFile);
  mFile = nullptr;
}

std::int64_t gui_file_stream::seek(std::int64_t position) {
  if (!mFile) return 0;
  position = std::max<std::int64_t>(position, 0);
  // Without a limit the cap keeps mStart + position from overflowing.
  position = std::min(position, mLimit >= 0 ? mLimit : INT64_MAX - mStart);
  fseeko(mFile, static_cast<off_t>(mStart + position), SEEK_SET);
  return tell();
}

std::int64_t gui_file_stream::tell() {
  if (!mFile) return 0;
  const off_t at = ftello(mFile);
  return at < 0 ? 0 : std::max<std::int64_t>(at - mStart, 0);
}

bool gui_file_stream::at_end() {
  if (!mFile) return true;
  // The end flag is set by a read that runs into the end, not by reaching the last byte, and a
  // successful seek clears it.
  if (mLimit < 0) return std::feof(mFile) != 0;
  return tell() >= mLimit;
}

std::int64_t gui_file_stream::allowed(std::int64_t count) {
  count = std::max<std::int64_t>(count, 0);
  if (mLimit >= 0) count = std::min(count, std::max<std::int64_t>(mLimit - tell(), 0));
  return count;
}

std::int64_t gui_file_stream::read(void* buffer, std::int64_t count) {
  if (!mFile || !buffer) return 0;
  return static_cast<std::int64_t>(std::fread(buffer, 1, static_cast<std::size_t>(allowed(count)), mFile));
}

std::int64_t gui_file_stream::write(const void* buffer, std::int64_t count) {
  if (!mFile || !buffer) return 0;
  return static_cast<std::int64_t>(std::fwrite(buffer, 1, static_cast<std::size_t>(allowed(count)), mFile));
}

std::int64_t gui_file_stream::get_size() {
  if (mLimit >= 0 || !mFile) return std::max<std::int64_t>(mLimit, 0);
  // The position is saved and restored so that measuring does not move the stream. A 100-byte file
  // with start 20 gives 80.
  const off_t at = ftello(mFile);
  fseeko(mFile, 0, SEEK_END);
  const off_t end = ftello(mFile);
  fseeko(mFile, at, SEEK_SET);
  mLimit = std::max<std::int64_t>(end - mStart, 0);
  return mLimit;
}

gui_memory_stream::gui_memory_stream(void* data, std::int64_t size)
    : mSize(data ? std::max<std::int64_t>(size, 0) : 0), mData(static_cast<std::uint8_t*>(data)) {}

std::int64_t gui_memory_stream::seek(std::int64_t position) {
  // Keeping the position within 0 and mSize also keeps mSize - mPosition from going negative,
  // which the clamps in read and write need as their upper bound.
  mPosition = std::clamp<std::int64_t>(position, 0, mSize);
  return mPosition;
}

std::int64_t gui_memory_stream::read(void* buffer, std::int64_t count) {
  // With size 10 and position 7, a count of 5 is cut to 3.
  const std::int64_t n = std::clamp<std::int64_t>(count, 0, mSize - mPosition);
  if (n == 0 || !buffer) return 0;
  std::memcpy(buffer, mData + mPosition, static_cast<std::size_t>(n));
  mPosition += n;
  return n;
}

std::int64_t gui_memory_stream::write(const void* buffer, std::int64_t count) {
  const std::int64_t n = std::clamp<std::int64_t>(count, 0, mSize - mPosition);
  if (n == 0 || !buffer) return 0;
  std::memcpy(mData + mPosition, buffer, static_cast<std::size_t>(n));
  mPosition += n;
  return n;
}
