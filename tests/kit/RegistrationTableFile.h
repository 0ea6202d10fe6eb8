#pragma once
// A plug-in's registration table against its expected table file (the GUI
// plug-in's GUIRegistrationTable.txt, OpenGL's OpenGLRegistrationTable.txt)
// and what the whole table left in the registry.
#include <cstddef>
#include <string>
#include <vector>

#include "base/Pointers.h"
#include "bind/RegistrationRows.h"
#include "engine/API.h"

namespace tavtest {

// The table's rows as the file writes them, in order: "<code> <node type>
// <dotted name>" for a held row, "<code> function <dotted name>" for a plain
// row whose node the registry has, "C <method>" where a callback method takes
// its maker's function, and the step's own line for a step.
std::vector<std::string> TableLines(const TAV::RegistrationTable& table, TAV::API& api,
                                    std::string (*stepLine)(const TAV::RegistrationRow& row));
// The lines of an expected table file (below tests/) without its comments.
std::vector<std::string> ExpectedTableLines(const std::string& file);

// Removes a node (a class with its members) from the registry.
void RemoveNode(TAV::API* api, const char* name);

// What the nodes below a namespace hold after its table ran: the nodes
// flagged registered, those with an invoker, a script function, a setter,
// and those flagged without any entry point.
struct BoundNodes {
  size_t flagged = 0, invokers = 0, functions = 0, setters = 0, flagOnly = 0;
};
BoundNodes CountBoundNodes(const TAV::StrongPtr<Root::APINode>& top);

// For a death test of a table that stops at a missing node: the log's
// observer from now on echoes each entry as the kit does ("[Level] text" on
// stderr) and, at the fatal stop, says of each of these nodes whether it
// holds a script function ("<name> bound" or "<name> unbound").
void EchoBindingsAtTheStop(std::vector<std::string> names);

}  // namespace tavtest
