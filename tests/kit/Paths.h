// The project's own files that tests read. The folder is compiled into one
// unit (Paths.cpp) instead of every test unit's command line, so the other
// units compile alike in every checkout of the project and ccache shares them.
#pragma once

namespace tavtest {
// The runtime's own description files (api/).
const char* ApiDir();
// The tests' own folder (tests/), for the data files beside them.
const char* TestsDir();
}  // namespace tavtest

#define TAV_API_DIR ::tavtest::ApiDir()
