#pragma once
// SFML writes its failures to its own error stream (sf::err()), which goes
// to the terminal: a refused file, an OpenAL call that failed. The plug-in
// routes that stream into the log instead, at Warning: one entry per
// message (the text up to a flush, which ends each of SFML's messages), its
// lines joined into one. A caller that logs the failure itself (an import)
// gathers the messages its calls wrote and logs them at the level it
// chooses.
//
// SFML also writes from its streaming thread, and the log belongs to the GUI
// thread: messages written on another thread wait until the GUI thread
// hands them on (DeliverLibraryErrors, every frame through the formats'
// tick).
#include <string>
#include <vector>

namespace Audio {

// Routes sf::err() into the log; the thread that first calls it is taken as
// the GUI thread. Later calls do nothing.
void RouteLibraryErrors();

// Logs, at Warning, the messages other threads wrote since the last call.
// On the GUI thread only.
void DeliverLibraryErrors();

// While it lives, the messages the GUI thread writes to sf::err() are kept
// here instead of being logged. Release logs them at the level given and
// ends the gathering; a gathering never released logs them at Warning.
class LibraryErrorGathering {
 public:
  LibraryErrorGathering();
  ~LibraryErrorGathering();
  LibraryErrorGathering(const LibraryErrorGathering&) = delete;
  LibraryErrorGathering& operator=(const LibraryErrorGathering&) = delete;

  void Release(int level);

 private:
  std::vector<std::string> mMessages;
  LibraryErrorGathering* mOuter = nullptr;
  bool mReleased = false;
  friend class LibraryErrorBuffer;
};

}  // namespace Audio
