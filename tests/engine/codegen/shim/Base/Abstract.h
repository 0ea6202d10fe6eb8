#pragma once
// The runtime is reached through the first header of the compile check.
#include "Base/PCH.h"
