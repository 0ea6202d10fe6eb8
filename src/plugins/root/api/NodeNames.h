#pragma once
// A node's dotted name compared with a text without making the name.
#include <string_view>

#include "model/api/APINode.h"

namespace Root {

// Whether `uri` is what node.Func_GetURI() gives, compared part by part
// from its end.
bool HasURI(const APINode& node, std::string_view uri);

}  // namespace Root
