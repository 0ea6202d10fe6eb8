#pragma once
// The program's main loop: the widget toolkit's message loop, whose idle
// event runs the engine's frame.
#include "engine/start/Main.h"
#include "toolkit/Object.h"

namespace TAV {

// The engine's frame listener: its idle handler runs the engine's idle step.
class EngineEventHandler : public gui_event_handler {
 public:
  void on_idle(gui_event& event, std::intptr_t key) override;
};

// Starts the window system before the plug-ins (X when a display opens,
// else headless); Run registers the frame listener on the application
// (key 0, not owned, at the front) and runs the toolkit's loop, whose idle
// event is the engine's idle step (the `idle` argument is not used).
class ToolkitLoop : public MainLoopImplementation {
 public:
  void Start() override;
  void Run(const std::function<void()>& idle) override;
  void PostQuit() override;
  // A quit message waits in the window system's queue.
  bool QuitPosted() const override;
};

// The process's one toolkit loop.
MainLoopImplementation* ProgramLoop();

}  // namespace TAV
