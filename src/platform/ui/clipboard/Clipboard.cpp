// The in-process clipboard and its memory blocks. Blocks live in one table by
// token; a block set on the clipboard stays there (so readers lock it by the
// same token) but belongs to the store, which frees it when the format is set
// again or emptied. Tokens count up and are never reused, so a reader that
// compares tokens sees every change.
#include "platform/ui/clipboard/Clipboard.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::ui {

namespace {

thread_local std::uint32_t tLastError = ErrorCode::None;

struct Block {
  std::vector<std::byte> bytes;  // at least one byte, so a lock of an empty block answers an address
  std::size_t size = 0;
  int locks = 0;
  bool onClipboard = false;
};

constexpr std::size_t kSteps = static_cast<std::size_t>(ClipboardStep::Close) + 1;

struct Store {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, Block> blocks;
  std::uintptr_t lastToken = 0;
  bool open = false;
  WindowHandle owner;
  std::map<std::uint32_t, MemoryHandle> formats;
  std::map<std::string, std::uint32_t, std::less<>> registered;
  std::array<std::optional<std::uint32_t>, kSteps> failures;
  ClipboardMirror* mirror = nullptr;
  // The plain text came from another program: which one and what it gave,
  // so that the same owner with the same text keeps its block (and handle).
  std::optional<std::pair<std::uint64_t, std::string>> foreign;
  bool fetchedWhileOpen = false;  // one fetch serves everything done while it is open
};

Store& TheStore() {
  static Store store;
  return store;
}

template <class Result> Result Fail(std::uint32_t error, Result result) {
  tLastError = error;
  return result;
}

// The injected failure of a step, when a test set one.
std::optional<std::uint32_t> Injected(const Store& store, ClipboardStep step) {
  return store.failures[static_cast<std::size_t>(step)];
}

Block* FindBlock(Store& store, MemoryHandle block) {
  auto found = store.blocks.find(static_cast<std::uintptr_t>(block));
  return found == store.blocks.end() ? nullptr : &found->second;
}

void FreeFormat(Store& store, std::map<std::uint32_t, MemoryHandle>::iterator entry) {
  store.blocks.erase(static_cast<std::uintptr_t>(entry->second));
  store.formats.erase(entry);
}

void DropText(Store& store) {
  if (auto held = store.formats.find(ClipboardFormat::Text); held != store.formats.end()) FreeFormat(store, held);
  store.foreign.reset();
}

// The bytes of a plain-text block up to its zero.
std::string TextOf(Store& store, MemoryHandle handle) {
  const Block* block = FindBlock(store, handle);
  if (block == nullptr) return {};
  const auto* bytes = reinterpret_cast<const char*>(block->bytes.data());
  const std::string_view held(bytes, block->size);
  return std::string(held.substr(0, held.find('\0')));
}

// While another program holds the system clipboard, its text is the plain
// text format: a new block when the owner or the text changed.
void SyncForeignText() {
  Store& store = TheStore();
  ClipboardMirror* mirror = nullptr;
  {
    std::lock_guard lock(store.mutex);
    if (store.mirror == nullptr || (store.open && store.fetchedWhileOpen)) return;
    store.fetchedWhileOpen = store.open;
    mirror = store.mirror;
  }
  // Fetching runs the mirror's events, which may drop the layer's own text: no lock meanwhile.
  ClipboardMirror::Foreign got = mirror->Fetch();
  std::lock_guard lock(store.mutex);
  switch (got.holder) {
    case ClipboardMirror::Holder::Layer:
      return;
    case ClipboardMirror::Holder::Nobody:
      // Text another program gave goes with it; the layer's own stays.
      if (store.foreign) DropText(store);
      return;
    case ClipboardMirror::Holder::Other:
      break;
  }
  if (!got.text) {
    DropText(store);
    return;
  }
  if (store.foreign && store.foreign->first == got.owner && store.foreign->second == *got.text &&
      store.formats.contains(ClipboardFormat::Text)) {
    return;
  }
  Block block;
  try {
    block.bytes.resize(got.text->size() + 1);
  } catch (const std::bad_alloc&) {
    DropText(store);
    return;
  }
  std::copy(got.text->begin(), got.text->end(), reinterpret_cast<char*>(block.bytes.data()));
  block.size = block.bytes.size();
  block.onClipboard = true;
  DropText(store);
  const std::uintptr_t token = ++store.lastToken;
  store.blocks.emplace(token, std::move(block));
  store.formats[ClipboardFormat::Text] = MemoryHandle{token};
  store.foreign.emplace(got.owner, std::move(*got.text));
}

// Tells the mirror what became of the layer's own plain text.
void Mirror(ClipboardMirror* mirror, const std::optional<std::string>& text) {
  if (mirror) mirror->TextChanged(text);
}

}  // namespace

std::uint32_t GetLastError() { return tLastError; }
void SetLastError(std::uint32_t error) { tLastError = error; }

MemoryHandle GlobalAlloc(std::uint32_t /*flags*/, std::size_t size) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  if (auto error = Injected(store, ClipboardStep::Allocate)) return Fail(*error, kNoMemory);
  Block block;
  try {
    block.bytes.resize(size == 0 ? 1 : size);
  } catch (const std::bad_alloc&) {
    return Fail(ErrorCode::NotEnoughMemory, kNoMemory);
  } catch (const std::length_error&) {
    return Fail(ErrorCode::NotEnoughMemory, kNoMemory);
  }
  block.size = size;
  const std::uintptr_t token = ++store.lastToken;
  store.blocks.emplace(token, std::move(block));
  return MemoryHandle{token};
}

void* GlobalLock(MemoryHandle handle) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  if (auto error = Injected(store, ClipboardStep::Lock)) return Fail<void*>(*error, nullptr);
  Block* block = FindBlock(store, handle);
  if (block == nullptr) return Fail<void*>(ErrorCode::InvalidHandle, nullptr);
  ++block->locks;
  return block->bytes.data();
}

int GlobalUnlock(MemoryHandle handle) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  if (auto error = Injected(store, ClipboardStep::Unlock)) return Fail(*error, 0);
  Block* block = FindBlock(store, handle);
  if (block == nullptr) return Fail(ErrorCode::InvalidHandle, 0);
  if (block->locks == 0) return Fail(ErrorCode::NotLocked, 0);
  // The last unlock answers 0 too; last error 0 tells it from a failure.
  if (--block->locks == 0) tLastError = ErrorCode::None;
  return block->locks;
}

std::size_t GlobalSize(MemoryHandle handle) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  if (auto error = Injected(store, ClipboardStep::Size)) return Fail<std::size_t>(*error, 0);
  const Block* block = FindBlock(store, handle);
  if (block == nullptr) return Fail<std::size_t>(ErrorCode::InvalidHandle, 0);
  return block->size;
}

MemoryHandle GlobalFree(MemoryHandle handle) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  const Block* block = FindBlock(store, handle);
  // A block on the clipboard is the store's: freeing it would leave the format dangling.
  if (block == nullptr || block->onClipboard) return Fail(ErrorCode::InvalidHandle, handle);
  store.blocks.erase(static_cast<std::uintptr_t>(handle));
  return kNoMemory;
}

bool OpenClipboard(WindowHandle owner) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  if (auto error = Injected(store, ClipboardStep::Open)) return Fail(*error, false);
  if (store.open) return Fail(ErrorCode::AccessDenied, false);
  store.open = true;
  store.fetchedWhileOpen = false;
  store.owner = owner;
  return true;
}

bool CloseClipboard() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  if (auto error = Injected(store, ClipboardStep::Close)) return Fail(*error, false);
  if (!store.open) return Fail(ErrorCode::ClipboardNotOpen, false);
  store.open = false;
  store.owner = kNoWindow;
  return true;
}

bool EmptyClipboard() {
  Store& store = TheStore();
  ClipboardMirror* mirror = nullptr;
  {
    std::lock_guard lock(store.mutex);
    if (auto error = Injected(store, ClipboardStep::Empty)) return Fail(*error, false);
    if (!store.open) return Fail(ErrorCode::ClipboardNotOpen, false);
    if (store.formats.contains(ClipboardFormat::Text) && !store.foreign) mirror = store.mirror;
    while (!store.formats.empty()) FreeFormat(store, store.formats.begin());
    store.foreign.reset();
  }
  Mirror(mirror, std::nullopt);
  return true;
}

MemoryHandle SetClipboardData(std::uint32_t format, MemoryHandle handle) {
  Store& store = TheStore();
  ClipboardMirror* mirror = nullptr;
  std::string text;
  {
    std::lock_guard lock(store.mutex);
    if (auto error = Injected(store, ClipboardStep::Set)) return Fail(*error, kNoMemory);
    if (!store.open) return Fail(ErrorCode::ClipboardNotOpen, kNoMemory);
    if (format == 0) return Fail(ErrorCode::InvalidParameter, kNoMemory);
    Block* block = FindBlock(store, handle);
    // One block serves one format: two formats sharing it would free it twice.
    if (block == nullptr || block->onClipboard) return Fail(ErrorCode::InvalidHandle, kNoMemory);
    if (auto held = store.formats.find(format); held != store.formats.end()) FreeFormat(store, held);
    block->onClipboard = true;
    store.formats[format] = handle;
    if (format == ClipboardFormat::Text) {
      store.foreign.reset();
      mirror = store.mirror;
      if (mirror) text = TextOf(store, handle);
    }
  }
  Mirror(mirror, std::move(text));
  return handle;
}

MemoryHandle GetClipboardData(std::uint32_t format) {
  if (format == ClipboardFormat::Text) SyncForeignText();
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  if (!store.open) return Fail(ErrorCode::ClipboardNotOpen, kNoMemory);
  auto held = store.formats.find(format);
  if (held == store.formats.end()) return Fail(ErrorCode::None, kNoMemory);
  return held->second;
}

bool IsClipboardFormatAvailable(std::uint32_t format) {
  if (format == ClipboardFormat::Text) SyncForeignText();
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  return store.formats.contains(format);
}

std::uint32_t RegisterClipboardFormat(std::string_view name) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  if (name.empty()) return Fail(ErrorCode::InvalidParameter, 0u);
  if (auto found = store.registered.find(name); found != store.registered.end()) return found->second;
  const std::uint32_t number = ClipboardFormat::FirstRegistered + static_cast<std::uint32_t>(store.registered.size());
  if (number > 0xFFFF) return Fail(ErrorCode::NotEnoughMemory, 0u);
  store.registered.emplace(std::string(name), number);
  return number;
}

void FailClipboardStep(ClipboardStep step, std::uint32_t error) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.failures[static_cast<std::size_t>(step)] = error;
}

void ClearClipboardFailures() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.failures = {};
}

void ResetClipboard() {
  Store& store = TheStore();
  ClipboardMirror* mirror = nullptr;
  {
    std::lock_guard lock(store.mutex);
    store.failures = {};
    store.formats.clear();
    store.blocks.clear();
    store.foreign.reset();
    store.open = false;
    store.owner = kNoWindow;
    mirror = store.mirror;
  }
  Mirror(mirror, std::nullopt);
}

void SetClipboardMirror(ClipboardMirror* mirror) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.mirror = mirror;
}

void DropOwnClipboardText() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  if (!store.foreign) DropText(store);
}

}  // namespace platform::ui
