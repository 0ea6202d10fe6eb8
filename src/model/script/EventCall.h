#pragma once
// The event call: the one road from something that happened to an object
// (a click on a control, a tick of a scene object) to the script attached to
// the object's event. Every class that raises events goes through it; what
// is particular to a class (its frozen test, marking a toolkit event) stays
// with the class.
#include <span>

#include "base/Array.h"
#include "base/Pointers.h"

namespace TAV {
class Abstract;
class Engine;
}  // namespace TAV

namespace Root {

class APINode;
class Instance;
class ObjectResource;
class Script;
class Variant;

// Who raises the event: the object (held weakly, so that a handler may let
// go of it), the instance that owns it, the script host its scripts run on
// (none: the current one) and the object resource that supplies the class
// node of the script context.
struct EventSource {
  TAV::WeakPtr<TAV::Abstract> object;
  TAV::WeakPtr<Instance> owner;
  TAV::Engine* engine = nullptr;
  TAV::StrongPtr<ObjectResource> resource;
};

// The source of an instance's events: itself, its owner instance, its
// script host and its owner resource.
EventSource EventSourceOf(const Instance& instance);

// When the handler's linked script runs: unless the handler cancelled the
// event or let its object go (the usual rule), or whatever the handler did
// (raises that hand the event on in any case, as a scene's collisions).
enum class LinkedRun { UnlessStopped, Regardless };

// Runs the event's script for the source, with the named arguments (names
// and values in the event's order; a handler script gets one local per
// name, an Internal handler the values). Nothing runs for an empty or
// invalid script. Otherwise: the trace line (when LogEvents is on and the
// node is not silent; a quiet node traces only a change of event, and only
// for an owned object), CancelEvent reset, the handler, then the handler's
// valid LinkedScript as `linked` says (a handler of an object that is gone
// runs nothing). Answers true when the caller must mark its event handled:
// a handler set CancelEvent, or the object died while a handler ran.
bool CallEvent(const EventSource& source, const TAV::StrongPtr<APINode>& node, const TAV::StrongPtr<Script>& script,
               std::span<const char* const> names, const TAV::Array<Variant>& arguments,
               LinkedRun linked = LinkedRun::UnlessStopped);

}  // namespace Root
