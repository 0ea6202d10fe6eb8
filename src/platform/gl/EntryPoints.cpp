// The entry-point table: its stand-ins, the names of its slots and the
// loading of every slot through the context's lookup.
#include "platform/gl/EntryPoints.h"

#include <array>

#include "platform/gl/Loader.h"

namespace platform::gl {

namespace {

// The stand-in of every slot: does nothing and answers the zero of its result.
template <class Signature> struct EntryStandIn;
template <class R, class... A> struct EntryStandIn<R (*)(A...)> {
  static R Call(A...) { return R(); }
};

#define TAV_GL_STAND_IN(R, name, parameters, arguments) &EntryStandIn<decltype(EntryPoints::name)>::Call,
constexpr EntryPoints kEntryStandIns = {TAV_GL_ENTRY_POINTS(TAV_GL_STAND_IN)};
#undef TAV_GL_STAND_IN

#define TAV_GL_NAME(R, name, parameters, arguments) "gl" #name,
constexpr std::string_view kEntryNames[] = {TAV_GL_ENTRY_POINTS(TAV_GL_NAME)};
#undef TAV_GL_NAME

constexpr int kEntryCount = static_cast<int>(std::size(kEntryNames));
// The table as an array of slots, for the loops over every entry point. The
// slots are function pointers of one size and alignment, laid out in order.
using EntrySlot = void (*)();
EntrySlot* EntrySlots(EntryPoints& table) { return reinterpret_cast<EntrySlot*>(&table); }
const EntrySlot* EntrySlots(const EntryPoints& table) { return reinterpret_cast<const EntrySlot*>(&table); }
static_assert(sizeof(EntryPoints) == kEntryCount * sizeof(EntrySlot), "one pointer per entry point");

}  // namespace

EntryPoints gGL = kEntryStandIns;

bool Available(std::string_view glName) {
  for (int i = 0; i < kEntryCount; ++i)
    if (kEntryNames[i] == glName) return EntrySlots(gGL)[i] != EntrySlots(kEntryStandIns)[i];
  return false;
}

void UseStandIns() { gGL = kEntryStandIns; }

int EntryPointCount() { return kEntryCount; }
std::string_view EntryPointName(int index) { return index >= 0 && index < kEntryCount ? kEntryNames[index] : ""; }

void LoadEntryPoints(void* (*lookup)(const char* name)) {
  for (int i = 0; i < kEntryCount; ++i) {
    void* found = lookup(kEntryNames[i].data());
    EntrySlots(gGL)[i] = found ? reinterpret_cast<EntrySlot>(found) : EntrySlots(kEntryStandIns)[i];
  }
}

}  // namespace platform::gl
