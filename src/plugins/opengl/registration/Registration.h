#pragma once
// The OpenGL plug-in's two registration steps (bind/PluginRegistrar.h):
// Preregister binds each class of the class table to its node, Register
// binds the namespace's GL functions and the classes' members.
#include <span>

#include "bind/PluginRegistrar.h"

namespace TAV {
struct PluginFacts;
}

namespace OpenGL {

void Preregister();
void Register();
TAV::PluginRegistrar& Registrar();
// The class table, in registration order.
std::span<const TAV::ClassRow> TypeRows();
// What the registrar knows, for the code generator writing the plug-in.
const TAV::PluginFacts& NativeFacts();

// The binding sources: the namespace's functions, then one per class.
std::span<const TAV::BindingEntry> NamespaceBindingEntries();
std::span<const TAV::BindingEntry> ConfigBindingEntries();
std::span<const TAV::BindingEntry> ModelBindingEntries();
std::span<const TAV::BindingEntry> FontBindingEntries();
std::span<const TAV::BindingEntry> RFTextureBindingEntries();
std::span<const TAV::BindingEntry> SurfaceBindingEntries();
std::span<const TAV::BindingEntry> HitTestResultBindingEntries();
// The shader records, the shader resource and its program format.
std::span<const TAV::BindingEntry> ShaderBindingEntries();
std::span<const TAV::BindingEntry> RendererWindowBindingEntries();
std::span<const TAV::BindingEntry> RenderContextBindingEntries();
// The renderer's members and the plug-in's start and end.
std::span<const TAV::BindingEntry> RendererBindingEntries();

}  // namespace OpenGL
