#include "plugins/root/system/SystemInfo.h"

#include "engine/Log.h"

namespace Root {

void SystemInfo::Func_UnregisterTicks(TAV::Abstract* object) {
  if (!object) TAV::Log(0, TAV::Level::Warning, "Could not unregister ticks of a null object.");
}

}  // namespace Root
