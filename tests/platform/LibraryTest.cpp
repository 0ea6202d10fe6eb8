/*
 * Checks run-time lookup of C functions from a shared library, with zlib as the sample. Each
 * X-macro list becomes a struct type whose members are called like the functions it names, and
 * LibraryFunctions hands out a pointer to the filled table, or null with a reason in the caller's
 * string.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "platform/sys/Library.h"

namespace {

namespace sys = platform::sys;

#define TAV_TEST_ZLIB_FUNCTIONS(X) X(zlibVersion) X(crc32)
TAV_LIBRARY_FUNCTIONS(TestZlibFunctions, TAV_TEST_ZLIB_FUNCTIONS)

// A library without the second function of its list.
#define TAV_TEST_PARTIAL_FUNCTIONS(X) X(zlibVersion) X(tav_no_such_function)
extern "C" int tav_no_such_function(int);
TAV_LIBRARY_FUNCTIONS(TestPartialFunctions, TAV_TEST_PARTIAL_FUNCTIONS)

// A file the loader cannot find.
#define TAV_TEST_MISSING_FUNCTIONS(X) X(zlibVersion)
TAV_LIBRARY_FUNCTIONS(TestMissingFunctions, TAV_TEST_MISSING_FUNCTIONS)

TEST(Library, ATableIsResolvedOnceAndCallsTheLibrary) {
  std::string error = "untouched";
  const TestZlibFunctions* zlib = sys::LibraryFunctions<TestZlibFunctions>(TAV_TEST_ZLIB_SONAME, &error);
  ASSERT_NE(zlib, nullptr) << error;
  EXPECT_EQ(error, "untouched");
  // Only the first two characters are compared, "1." for a 1.x zlib, so the loaded library may
  // differ from the header in its later version numbers.
  EXPECT_EQ(std::string(zlib->zlibVersion()).substr(0, 2), std::string(ZLIB_VERSION).substr(0, 2));
  const unsigned char bytes[] = "123456789";
  // The length 9 leaves out the array's terminating zero; 0xCBF43926 is the standard CRC-32 check
  // value for these digits.
  EXPECT_EQ(zlib->crc32(0, bytes, 9), 0xCBF43926u);
  // The same table at every later call.
  EXPECT_EQ(sys::LibraryFunctions<TestZlibFunctions>(TAV_TEST_ZLIB_SONAME), zlib);
}

TEST(Library, AMissingLibraryOrFunctionGivesNoTableAndSaysWhyAtEveryCall) {
  for (int call = 0; call < 2; ++call) {
    std::string error;
    EXPECT_EQ(sys::LibraryFunctions<TestMissingFunctions>("libtav-no-such-library.so.9", &error), nullptr);
    EXPECT_NE(error.find("libtav-no-such-library.so.9"), std::string::npos) << error;
    // Emptied so that the first failure's text cannot pass for the second's.
    error.clear();
    EXPECT_EQ(sys::LibraryFunctions<TestPartialFunctions>(TAV_TEST_ZLIB_SONAME, &error), nullptr);
    EXPECT_NE(error.find("tav_no_such_function"), std::string::npos) << error;
  }
  EXPECT_EQ(sys::OpenLibrary("libtav-no-such-library.so.9"), nullptr);
  EXPECT_EQ(sys::LibrarySymbol(nullptr, "zlibVersion"), nullptr);
}

}  // namespace
