#pragma once
// The Root plug-in's two registration steps: binding its classes to their
// class nodes, and binding its nodes to native code.

namespace Root {

// Type registration of the Root classes built so far.
void Preregister();
// The registration table of native invokers and script wrappers; its rows
// come with the Root bindings.
void Register();

}  // namespace Root
