#include "app/ToolkitLoop.h"

#include "platform/ui/Backend.h"
#include "toolkit/Application.h"

namespace TAV {

void EngineEventHandler::on_idle(gui_event&, std::intptr_t) { EngineIdle(); }

void ToolkitLoop::Start() { platform::ui::StartWindowSystem(platform::ui::BackendKind::Automatic); }

void ToolkitLoop::Run(const std::function<void()>&) {
  static EngineEventHandler frame;
  gui_application* application = gui_application::instance();
  application->add_listener(&frame, 0, false, false);
  application->run();
  application->remove_listener(&frame, 0);
  mPosted = false;
}

void ToolkitLoop::PostQuit() {
  mPosted = true;
  gui_application::instance()->post_quit();
}

// The quit message, once posted, is taken by the pass that sets the quit flag.
bool ToolkitLoop::QuitPosted() const { return mPosted && !gui_quit_flag; }

MainLoopImplementation* ProgramLoop() {
  static ToolkitLoop loop;
  return &loop;
}

}  // namespace TAV
