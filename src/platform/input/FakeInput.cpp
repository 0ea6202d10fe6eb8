/*
 * Keeps a script of device states and failures in one shared backend, which the script calls
 * change and open devices read live. The constructor installs that backend and keeps the one it
 * displaced for the destructor to install again. Opening a device wraps a feed's source, or a
 * pointer to a controller's entry, in a source that checks the scripted failures and unplugs at
 * each poll and read before it hands out any state.
 */
#include "platform/input/FakeInput.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/input/Backend.h"
#include "platform/input/Feeds.h"

namespace platform::input {

// Has to be owned by a shared_ptr: OpenDevice gives each source a share of it, so the entries and
// lists they read outlive the FakeInput.
class FakeBackend : public Backend, public std::enable_shared_from_this<FakeBackend> {
 public:
  struct Controller {
    JoystickState state;
    bool plugged = true;
    int generation = 0;  // counts unplugs: devices of an earlier plug stay dead
  };

  std::shared_ptr<detail::KeyboardFeed> keyboard = std::make_shared<detail::KeyboardFeed>();
  std::shared_ptr<detail::MouseFeed> mouse = std::make_shared<detail::MouseFeed>();
  std::vector<std::string> order;  // instances in the order first plugged
  // A std::map leaves its elements where they are when others are added, so those pointers stay
  // valid.
  std::map<std::string, Controller> controllers;  // never erased: sources keep their entry
  bool failOpen = false;
  bool failList = false;
  std::vector<DeviceId> failCreate;
  std::vector<DeviceId> failReads;

  static void Mark(std::vector<DeviceId>& list, const DeviceId& id, bool on) {
    // Erasing first keeps an id in the list at most once, however often it is marked.
    std::erase(list, id);
    if (on) list.push_back(id);
  }
  bool Failing(const DeviceId& id) const { return std::ranges::find(failReads, id) != failReads.end(); }

  bool Open() override { return !failOpen; }

  bool ListControllers(std::vector<std::string>& instances) override {
    if (failList) return false;
    instances.clear();
    // An unplugged instance keeps its place: plug A, plug B, unplug A and plug A again lists A, B.
    for (const auto& instance : order) {
      if (controllers.at(instance).plugged) instances.push_back(instance);
    }
    return true;
  }

  std::unique_ptr<DeviceSource> OpenDevice(const DeviceId& id) override;
};

namespace {

// The script's failures and unplugs come before the state itself. A
// controller's source holds its entry, found once.
class FakeSource : public DeviceSource {
 public:
  FakeSource(std::shared_ptr<FakeBackend> backend, DeviceId id, std::unique_ptr<DeviceSource> inner,
             const FakeBackend::Controller* controller)
      : mBackend(std::move(backend)),
        mId(std::move(id)),
        mInner(std::move(inner)),
        mController(controller),
        mGeneration(controller ? controller->generation : 0) {}

  bool Poll() override { return Readable(); }
  bool Read(void* state) override {
    // A refused read does not reach the inner source, so mouse motion goes on adding up and comes
    // out with the next read that succeeds.
    if (!Readable()) return false;
    if (mInner) return mInner->Read(state);
    std::memcpy(state, &mController->state, kJoystickStateSize);
    return true;
  }

 private:
  bool Readable() const {
    if (mBackend->Failing(mId)) return false;
    // A source opened at generation 0 fails after an unplug makes it 1, and still fails once
    // plugged is true again, as 1 is not 0; a source opened then takes 1 and reads.
    return !mController || (mController->plugged && mController->generation == mGeneration);
  }

  std::shared_ptr<FakeBackend> mBackend;
  DeviceId mId;
  std::unique_ptr<DeviceSource> mInner;  // the keyboard's or the mouse's feed
  const FakeBackend::Controller* mController;  // controllers only
  int mGeneration;
};

}  // namespace

std::unique_ptr<DeviceSource> FakeBackend::OpenDevice(const DeviceId& id) {
  // Looked at only here, so devices already open keep working.
  if (std::ranges::find(failCreate, id) != failCreate.end()) return nullptr;
  switch (id.kind) {
    case DeviceKind::Keyboard:
      return std::make_unique<FakeSource>(shared_from_this(), id, keyboard->OpenSource(), nullptr);
    case DeviceKind::Mouse:
      return std::make_unique<FakeSource>(shared_from_this(), id, mouse->OpenSource(), nullptr);
    case DeviceKind::Controller:
      break;
  }
  const auto found = controllers.find(id.instance);
  if (found == controllers.end() || !found->second.plugged) return nullptr;
  return std::make_unique<FakeSource>(shared_from_this(), id, nullptr, &found->second);
}

FakeInput::FakeInput() : mBackend(std::make_shared<FakeBackend>()) { mPrevious = InstallBackend(mBackend); }
// FakeInputs that overlap have to end in reverse order, since each puts back the backend it found.
FakeInput::~FakeInput() { InstallBackend(std::move(mPrevious)); }

void FakeInput::SetKey(std::uint8_t scanCode, bool down) { mBackend->keyboard->Set(scanCode, down); }
void FakeInput::MoveMouse(int dx, int dy, int dz) { mBackend->mouse->Move(dx, dy, dz); }
void FakeInput::SetMouseButton(int index, bool down) { mBackend->mouse->SetButton(index, down); }

void FakeInput::PlugController(const std::string& instance, const JoystickState& state) {
  // An entry already there is left as it is, so its generation survives and the instance enters
  // the order only once.
  auto [entry, added] = mBackend->controllers.try_emplace(instance);
  if (added) mBackend->order.push_back(instance);
  entry->second.state = state;
  entry->second.plugged = true;
}

void FakeInput::SetControllerState(const std::string& instance, const JoystickState& state) {
  const auto found = mBackend->controllers.find(instance);
  if (found != mBackend->controllers.end()) found->second.state = state;
}

void FakeInput::UnplugController(const std::string& instance) {
  const auto found = mBackend->controllers.find(instance);
  // A second unplug in a row changes nothing, so the generation counts real unplugs.
  if (found == mBackend->controllers.end() || !found->second.plugged) return;
  found->second.plugged = false;
  ++found->second.generation;
}

void FakeInput::FailCreateInputSystem(bool fail) { mBackend->failOpen = fail; }
void FakeInput::FailListControllers(bool fail) { mBackend->failList = fail; }
void FakeInput::FailCreateDevice(const DeviceId& id, bool fail) { FakeBackend::Mark(mBackend->failCreate, id, fail); }
void FakeInput::FailReads(const DeviceId& id, bool fail) { FakeBackend::Mark(mBackend->failReads, id, fail); }

}  // namespace platform::input
