#pragma once
// The second half of a reader's SerializeAPINode, for a reader of node
// links that reads the dotted name itself.
#include "base/Pointers.h"
#include "base/Types.h"

namespace Root {
class APINode;
}

namespace TAV {

class Serial;

// What a reader's SerializeAPINode does with a dotted name it read that
// differs from the node's own: `node` becomes the node the name names (one
// below "App" looked for under the tree being read first).
void ResolveAPINode(Serial& serial, const char* name, String& uri, WeakPtr<Root::APINode>& node);
// The node ResolveAPINode links, as a counted pointer (empty for none): a
// reader that links it itself takes it without a weak link between.
StrongPtr<Root::APINode> LinkedAPINode(Serial& serial, const char* name, String& uri);

}  // namespace TAV
