#include "engine/lua/Defer.h"

#include "plugins/root/system/SystemInfo.h"

namespace TAV {

void AddWaitCallback(const Root::WaitCallback& callback) { Root::SystemInfo::s_WaitCallbacks.push_back(callback); }

Root::WaitCallback& GetWaitCallbackFromBack(int n) {
  Array<Root::WaitCallback>& callbacks = Root::SystemInfo::s_WaitCallbacks;
  return callbacks.at(callbacks.size() - 1 - n);
}

void Defer(const String& file, int line, const String& info, std::function<void()> action) {
  StrongPtr<Root::CCallback> native = NewPtr<FunctionAction>(std::move(action));
  AddWaitCallback(Root::WaitCallback(Root::Callback(native)));
  Root::WaitCallback& added = GetWaitCallbackFromBack(0);
  added.m_ResetFile = file;
  added.m_ResetLine = line;
  added.m_Info = info;
}

}  // namespace TAV
