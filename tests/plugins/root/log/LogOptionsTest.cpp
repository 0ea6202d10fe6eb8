// The log options record.
#include <gtest/gtest.h>

#include "base/serial/SerialBinary.h"
#include "model/log/SystemLogOptions.h"

namespace {

// Two default records compare equal, and changing the interval alone, 30 to 30.5, is enough to
// make them differ, so equality covers the float field too.
TEST(LogOptions, DefaultsAndEquality) {
  Root::SystemLogOptions options;
  EXPECT_TRUE(options.m_LogEvents);
  EXPECT_EQ(options.m_LogMemoryInterval, 30.f);
  EXPECT_FALSE(options.m_LogForceFlush);
  EXPECT_FALSE(options.m_LogScriptExecution);
  EXPECT_FALSE(options.m_LogResourceConversions);
  EXPECT_FALSE(options.m_DisableSleep);
  EXPECT_FALSE(options.m_LogNetworkingVerbose);
  EXPECT_FALSE(options.m_LogPhysicsVerbose);
  EXPECT_FALSE(options.m_LogOpenGLVerbose);
  EXPECT_FALSE(options.m_DebugOpenGL);
  EXPECT_FALSE(options.m_DebugPixelClicks);
  EXPECT_FALSE(options.m_DebugBoundingBoxes);
  EXPECT_FALSE(options.m_DebugVR);
  EXPECT_FALSE(options.m_DisplayFPS);
  EXPECT_FALSE(options.m_DisableFramerateLimits);
  EXPECT_FALSE(options.m_LogForceMessageBox);
  Root::SystemLogOptions other;
  EXPECT_TRUE(options == other);
  other.m_LogMemoryInterval = 30.5f;
  EXPECT_TRUE(options != other);
  // Reading defaults back: a binary round trip keeps every switch.
  other.m_DisplayFPS = true;
  String data;
  // One Serialize method serves both directions: the writer fills data from the record, the reader
  // fills the record from data. The second record starts from defaults, so it matches only if the
  // interval of 30.5 and the FPS switch come back.
  TAV::SerialBinaryWrite writer(&data);
  other.Serialize(&writer);
  Root::SystemLogOptions read;
  TAV::SerialBinaryRead reader(&data);
  read.Serialize(&reader);
  EXPECT_TRUE(read == other);
}

}  // namespace
