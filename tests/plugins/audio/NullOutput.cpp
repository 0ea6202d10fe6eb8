// Before SFML opens the sound device (at the first sound or buffer made):
// OpenAL Soft's silent output, so that no test needs a sound card and none
// is heard. Statuses, offsets and volumes behave as with a device.
#include <cstdlib>

namespace {
const bool kAudioNullOutput = setenv("ALSOFT_DRIVERS", "null", 1) == 0;
}  // namespace
