#pragma once
// When this build folder was first configured, as the version shows it:
// "Tuesday, December 15, 2026 2:05:09 PM" (UTC, or the time
// SOURCE_DATE_EPOCH names).
// The build writes it into one small source of its own
// (VersionTimestamp.cpp.in), so no other source changes with it.
namespace Root {

extern const char* const kVersionTimestamp;

}  // namespace Root
