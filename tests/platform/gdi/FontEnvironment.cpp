// Every test of the executable matches fonts with the tests' own font
// configuration, set before the first font is made.
#include <gtest/gtest.h>

#include "platform/gdi/Text.h"

namespace {

class FontEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(platform::gdi::SetFontConfigurationFile(TAV_GDI_FONTS_CONF)); }
};

[[maybe_unused]] ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new FontEnvironment);

}  // namespace
