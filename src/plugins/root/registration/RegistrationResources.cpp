// The rows of the Root class table for the resources, their formats and
// records, the themes and the stylesheets (registration/ClassTable.h).
#include "base/SerialMembers.h"
#include "bind/PluginRegistrar.h"
#include "model/image/Image.h"
#include "model/package/Package.h"
#include "model/project/Plugin.h"
#include "model/resource/ObjectResource.h"
#include "model/stylesheet/Stylesheet.h"
#include "plugins/root/config/Config.h"
#include "plugins/root/registration/ClassTable.h"
#include "plugins/root/resource/Audio.h"
#include "plugins/root/resource/CacheFiles.h"
#include "plugins/root/resource/InternalFormat.h"
#include "plugins/root/resource/Raw.h"
#include "plugins/root/resource/TemporaryFiles.h"
#include "plugins/root/stylesheet/StylesheetFormat.h"

namespace Root {

// The middle part of the joined table: Classes() in Registration.cpp copies these rows after those
// of ValueClassRows() and before kProjectClasses. With 47 value rows in front and 30 rows here,
// Root.ResourceFormat lands at index 47, Root.RFStylesheet at 76 and Root.Plugin at 77. Moving a
// row therefore moves its class in the registration order.
std::span<const TAV::ClassRow> ResourceClassRows() {
  // Ten of these rows carry kFindsURI, from Resource to Raw; the mark belongs on a class whose
  // FindURI row needs its resolver registered just before it, and NativeFacts() reports it to the
  // registration rule. The RFNull row has to stay: Preregister() copies RFNull::sType into
  // ResourceFormat::sNullFormat as soon as the type rows have run.
  static constexpr TAV::ClassRow kClasses[] = {
      TAV::StructClass<ResourceFormat>("Root.ResourceFormat"),
      TAV::ObjectClass<Resource, TAV::kFindsURI>("Root.Resource"),
      TAV::ObjectClass<ThemeInfo>("Root.ThemeInfo"),
      TAV::ObjectClass<SystemThemeSet>("Root.SystemThemeSet"),
      TAV::ObjectClass<Stylesheet, TAV::kFindsURI>("Root.Stylesheet"),
      TAV::ObjectClass<UnloadedResource>("Root.UnloadedResource"),
      TAV::ObjectClass<ObjectResource, TAV::kFindsURI>("Root.ObjectResource"),
      TAV::ObjectClass<Module, TAV::kFindsURI>("Root.Module"),
      TAV::StructClass<ImageParameters>("Root.ImageParameters"),
      TAV::ObjectClass<Image, TAV::kFindsURI>("Root.Image"),
      TAV::ObjectClass<ImageList, TAV::kFindsURI>("Root.ImageList"),
      TAV::StructClass<FontParameters>("Root.FontParameters"),
      TAV::ObjectClass<Font, TAV::kFindsURI>("Root.Font"),
      TAV::ObjectClass<Model, TAV::kFindsURI>("Root.Model"),
      TAV::ObjectClass<Audio, TAV::kFindsURI>("Root.Audio"),
      TAV::ObjectClass<RFPackageEntry>("Root.RFPackageEntry"),
      TAV::ObjectClass<Raw, TAV::kFindsURI>("Root.Raw"),
      TAV::ObjectClass<RFCacheFiles>("Root.RFCacheFiles"),
      TAV::ObjectClass<RFNull>("Root.RFNull"),
      TAV::ObjectClass<RFInternal>("Root.RFInternal"),
      TAV::StructClass<ResourceFilename>("Root.ResourceFilename"),
      TAV::StructClass<ResourceMemoryFile>("Root.ResourceMemoryFile"),
      TAV::ObjectClass<RFFilenames>("Root.RFFilenames"),
      TAV::ObjectClass<RFTemporaryFiles>("Root.RFTemporaryFiles"),
      TAV::ObjectClass<RFMemoryFiles>("Root.RFMemoryFiles"),
      TAV::StructClass<ResourceStylesheetRuleSelector>("Root.ResourceStylesheetRuleSelector"),
      TAV::StructClass<ResourceStylesheetRuleSelectorSet>("Root.ResourceStylesheetRuleSelectorSet"),
      TAV::StructClass<ResourceStylesheetRuleDeclaration>("Root.ResourceStylesheetRuleDeclaration"),
      TAV::StructClass<ResourceStylesheetRule>("Root.ResourceStylesheetRule"),
      TAV::ObjectClass<RFStylesheet>("Root.RFStylesheet"),
  };
  // The array converts to a span that takes its length from the array, so a new row needs no count
  // changed. The span owns nothing: it stays valid after the return because the array is static.
  return kClasses;
}

}  // namespace Root
