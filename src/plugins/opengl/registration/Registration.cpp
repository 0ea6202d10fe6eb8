/*
 * Gathers the tables that describe the plug-in to its bindings (class rows, binding entry sources
 * and named handles) and feeds all three to one registrar. Preregister, Register and the native
 * facts go through that same registrar, so they share its state, while TypeRows reads the class
 * table directly. A static initialiser at the end hands over the address of NativeFacts, not its
 * result, under the plug-in's name.
 */
#include "plugins/opengl/registration/Registration.h"

#include "engine/RegistrationRule.h"

#include "plugins/opengl/config/Config.h"
#include "plugins/opengl/font/Font.h"
#include "plugins/opengl/handles/OpenGLHandles.h"
#include "plugins/opengl/model/RFModel.h"
#include "plugins/opengl/renderer/Renderer.h"
#include "plugins/opengl/window/HitTestResult.h"
#include "plugins/opengl/shader/Shader.h"
#include "plugins/opengl/surface/Surface.h"
#include "plugins/opengl/texture/RFTexture.h"
#include "plugins/opengl/renderer/RenderContext.h"
#include "plugins/opengl/window/RendererWindow.h"

namespace OpenGL {

namespace {

// Every OpenGL class with a class node, in registration order; each class
// issue inserts its row at its place.
constexpr TAV::ClassRow kClasses[] = {
    TAV::ObjectClass<Config>("OpenGL.Config"),
    TAV::StructClass<ModelMaterial>("OpenGL.ModelMaterial"),
    TAV::StructClass<ModelMeshVertex>("OpenGL.ModelMeshVertex"),
    TAV::StructClass<ModelMesh>("OpenGL.ModelMesh"),
    TAV::StructClass<ModelAnimation>("OpenGL.ModelAnimation"),
    TAV::StructClass<ModelNodeAnimationKeyVector3>("OpenGL.ModelNodeAnimationKeyVector3"),
    TAV::StructClass<ModelNodeAnimationKeyVector4>("OpenGL.ModelNodeAnimationKeyVector4"),
    TAV::StructClass<ModelNodeAnimation>("OpenGL.ModelNodeAnimation"),
    TAV::StructClass<ModelNode>("OpenGL.ModelNode"),
    TAV::ObjectClass<RFModel>("OpenGL.RFModel"),
    TAV::StructClass<FreeTypeFontGlyph>("OpenGL.FreeTypeFontGlyph"),
    TAV::ObjectClass<RFFreeTypeFont>("OpenGL.RFFreeTypeFont"),
    TAV::StructClass<FontGlyph>("OpenGL.FontGlyph"),
    TAV::ObjectClass<RFFont>("OpenGL.RFFont"),
    TAV::ObjectClass<ShaderData>("OpenGL.ShaderData"),
    TAV::ObjectClass<ResourceShaderParametersMetadata>("OpenGL.ResourceShaderParametersMetadata"),
    TAV::ObjectClass<Shader, TAV::kFindsURI>("OpenGL.Shader"),
    TAV::StructClass<ShaderVariable>("OpenGL.ShaderVariable"),
    TAV::ObjectClass<RFShader>("OpenGL.RFShader"),
    TAV::ObjectClass<RFTexture>("OpenGL.RFTexture"),
    TAV::ObjectClass<Surface>("OpenGL.Surface"),
    TAV::ObjectClass<RenderContext>("OpenGL.RenderContext"),
    TAV::StructClass<HitTestResult>("OpenGL.HitTestResult"),
    TAV::ObjectClass<RendererWindow>("OpenGL.RendererWindow"),
    TAV::ObjectClass<Renderer>("OpenGL.Renderer"),
};

// The binding sources, one line each.
constexpr TAV::EntryList kBindingSources[] = {&NamespaceBindingEntries, &ConfigBindingEntries, &ModelBindingEntries,
                                              &FontBindingEntries, &ShaderBindingEntries,
                                              &RFTextureBindingEntries, &SurfaceBindingEntries,
                                              &HitTestResultBindingEntries, &RendererWindowBindingEntries,
                                              &RenderContextBindingEntries, &RendererBindingEntries};

// Expanded from the same list as the handle definitions below, so a handle added to
// OPENGL_NAMED_HANDLES gets both its row and its definition.
const TAV::NamedHandle kNamedHandles[] = {TAV_NAMED_HANDLE_ROWS(OPENGL_NAMED_HANDLES)};

}  // namespace

// Stands outside the unnamed namespace because the handles header declares these names in OpenGL
// itself; inside it they would be different, file-local objects.
TAV_DEFINE_NAMED_HANDLES(OPENGL_NAMED_HANDLES)

TAV::PluginRegistrar& Registrar() {
  // Built on the first call and kept for the rest of the run, so a caller need not care about the
  // order in which source files are initialised.
  static TAV::PluginRegistrar sRegistrar("OpenGL", kClasses, kBindingSources, kNamedHandles);
  return sRegistrar;
}

// A view of the constexpr array, valid for the whole run; reading it does not construct the
// registrar.
std::span<const TAV::ClassRow> TypeRows() { return kClasses; }

void Preregister() { Registrar().Preregister(); }
void Register() { Registrar().Register(); }

const TAV::PluginFacts& NativeFacts() {
  // The two callbacks are matched to the fields by position. Each asks for the registrar when it
  // is called, so building the facts does not construct it. For example, FindsURI is asked by
  // class name, and OpenGL.Shader is the one row marked kFindsURI.
  static const TAV::PluginFacts sFacts{
      [](std::string_view name) { return Registrar().Bindings().Facts(name); },
      [](std::string_view className) { return Registrar().FindsURI(className); }};
  return sFacts;
}

// The code generator writing OpenGL takes over what the registrar knows.
[[maybe_unused]] const bool kNativeFactsInstalled = (TAV::SetNativeFacts("OpenGL", &NativeFacts), true);

}  // namespace OpenGL
