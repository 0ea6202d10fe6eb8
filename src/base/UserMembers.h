#pragma once
// The members of application-defined (user) classes. An object of a user
// class is an object of its nearest plug-in class whose meta record names
// the user class as override type; its user property values live in the
// meta record's mValues (by member name), its user event scripts under
// "__Event_" + the event's name. Here: the defaults of those values, the
// default overrides a user class declares for inherited properties, the
// serialisation of the user members (the driver that TAV::Abstract's
// Serialize runs), and the scripted getters and setters.
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"

namespace Root {
class APINode;
class Script;
class Variant;
}  // namespace Root

namespace TAV {

class Abstract;
class AbstractMeta;
class ScriptContext;
class Serial;

// The class chain of a type: the type, then each base through its type link,
// until an empty link or a node met before.
Array<StrongPtr<Root::APINode>> ClassChain(const StrongPtr<Root::APINode>& type);
// The node's generated flags contain user.
bool IsUserNode(const Root::APINode& node);
// Scripts may run for user members: the launch mode is Client and the
// application's project is alive.
bool ScriptsAllowed();
// The key of a user property in mValues: its name for a member of a class,
// else its identifier path below the top namespace (the scope's own name)
// with "." for "::". The script side looks scope variables up by this key.
String UserMemberKey(const Root::APINode& member);

// InitMember for every child of the class node, in child order.
void InitMembers(const StrongPtr<Abstract>& object, AbstractMeta& meta, const StrongPtr<Root::APINode>& classNode,
                 bool apply, ScriptContext* context);
// Gives one user member its default: events an empty or valid script entry,
// namespaces their children, properties their default value, or, for an
// override property with `apply`, the inherited property its overridden
// default through a property changer.
void InitMember(const StrongPtr<Abstract>& object, AbstractMeta& meta, const StrongPtr<Root::APINode>& member,
                bool apply, ScriptContext* context);
// The value holds a value of the member's type and kind.
bool VariantFitsMember(const Root::Variant& value, const StrongPtr<Root::APINode>& member);
// Gives the target the member's default: a deep clone of its default
// object when that fits, else (without a script context) the value made
// from its default text.
void ApplyDefaultObject(Root::Variant& target, const StrongPtr<Root::APINode>& member, bool apply,
                        ScriptContext* context);

// The tick functions of the user classes of the chain (user function nodes
// with the tick flag and without the static flag), registered for the
// object while the system runs (Abstract::PostInit).
void RegisterUserTicks(Abstract& object, const Array<StrongPtr<Root::APINode>>& chain);

// Steps 1 and 2 of the member driver: the user events and properties of
// every user class of the object's class chain.
void SerializeUserMembers(Abstract& object, Serial* serial);

// The script runs that user members ask for. The object model keeps the
// values and the guards; the script host, which sits above it, installs
// its runner when it is linked in. Without a runner nothing runs: getters
// and setters read and write the stored values.
class UserMemberScripts {
 public:
  virtual ~UserMemberScripts() = default;
  // Runs the getter (value null) or setter script of the property for the
  // object, with the local "Value" for a setter; the getter's result goes to
  // `result`.
  virtual void RunAccessor(const StrongPtr<Abstract>& object, const StrongPtr<Root::APINode>& property,
                           const StrongPtr<Root::Script>& script, const Root::Variant* value,
                           Root::Variant* result) = 0;
  // Gives the class's members their defaults again in a script context, so
  // that the property scripts of the member nodes run.
  virtual void InitializeWithScripts(const StrongPtr<Abstract>& object, AbstractMeta& meta,
                                     const StrongPtr<Root::APINode>& classNode) = 0;
  // Runs one property script of the object in the context and gives the
  // value it returned.
  virtual Root::Variant RunPropertyScript(Abstract& object, const StrongPtr<Root::Script>& script,
                                          ScriptContext& context) = 0;
};
void SetUserMemberScripts(UserMemberScripts* scripts);

}  // namespace TAV
