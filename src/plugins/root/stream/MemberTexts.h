#pragma once
// A value written as text ("{1, 2, {3, 4}}") turned into the member texts of
// a structure or the arguments of a function, written into a value stream
// from which the value can then be constructed.
#include "base/Array.h"
#include "base/Pointers.h"
#include "base/Types.h"

namespace Root {
class APINode;
class Stream;
}  // namespace Root

namespace TAV {

// The pieces of a list text: "{" and "}" cut when both are there, then the
// top-level comma-separated pieces, untrimmed; none for an empty list.
StringArray SplitMemberTexts(const String& text);

// One text per argument or data member of the node, in child order: the
// given texts first, then the members' own default texts. A member whose
// type is a structure is written as its own members.
void WriteMemberTexts(Root::Stream& stream, const StringArray& texts, const StrongPtr<Root::APINode>& node);

}  // namespace TAV
