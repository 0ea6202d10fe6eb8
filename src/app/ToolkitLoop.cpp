#include "app/ToolkitLoop.h"

#include "platform/ui/Backend.h"
#include "platform/ui/Queue.h"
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
}

void ToolkitLoop::PostQuit() { gui_application::instance()->post_quit(); }

// Whoever posted it: the engine's quit or a plug-in's terminate step (the
// GUI plug-in's), which posts the toolkit's quit message itself.
bool ToolkitLoop::QuitPosted() const { return platform::ui::QuitPending(); }

MainLoopImplementation* ProgramLoop() {
  static ToolkitLoop loop;
  return &loop;
}

}  // namespace TAV
