// Conversion between a resource's forms: the cheapest chain of import and
// export steps from a form the resource has to the form asked for, searched
// over the format prototypes, then run step by step.
#include <cstdint>
#include <vector>

#include "base/Log.h"
#include "model/api/APINode.h"
#include "model/log/SystemLogOptions.h"
#include "model/resource/Resource.h"
#include "model/system/SystemInfo.h"

namespace Root {

namespace {

// The cost of no route: unreached entries hold it, an impossible step costs it.
constexpr int64_t kNoRoute = 1000000;

constexpr int kFailed = static_cast<int>(Enum_ResourceFormatStatus::E_Failed);
constexpr int kSuccess = static_cast<int>(Enum_ResourceFormatStatus::E_Success);
constexpr int kPending = static_cast<int>(Enum_ResourceFormatStatus::E_Pending);

// One prototype's entry of the search.
struct RouteEntry {
  int prev = -1;  // the next prototype towards the target
  int64_t cost = kNoRoute;
  bool done = false;
  int available = kFailed;  // the status of the resource's form of this class
};

TAV::StrongPtr<APINode> ClassOf(const TAV::Abstract& object) { return object.GetType(false).lock(); }

String URIOf(const TAV::StrongPtr<APINode>& node) { return node ? node->Func_GetURI() : String(); }

// The first form of exactly that class, from the front.
TAV::StrongPtr<ResourceFormat> FirstFormatOf(const Resource& resource, const TAV::StrongPtr<APINode>& type) {
  for (const TAV::StrongPtr<ResourceFormat>& format : resource.m_Formats)
    if (format && ClassOf(*format) == type) return format;
  return {};
}

TAV::StrongPtr<ResourceFormat> NewFormat(const TAV::StrongPtr<APINode>& type) {
  TAV::StrongPtr<TAV::Abstract> made = type ? type->Func_New() : nullptr;
  if (!made || !dynamic_cast<ResourceFormat*>(made.Ptr())) return {};
  return TAV::StaticCast<ResourceFormat>(made);
}

bool IsNullFormat(const TAV::StrongPtr<APINode>& type) { return type && type == ResourceFormat::sNullFormat.lock(); }

void NoteConversion(const String& message) {
  if (gSystemLogOptions.m_LogResourceConversions) TAV::Log(0, TAV::Level::Debug, message);
}

// The route search over the prototypes. Gives the index of the prototype
// whose form is the route's source, or -1 when there is no route.
int SearchRoute(std::vector<RouteEntry>& table, const TAV::Array<TAV::StrongPtr<ResourceFormat>>& prototypes,
                int target) {
  table[target].cost = 0;
  table[target].done = true;
  int h = target;
  for (;;) {
    int64_t best = kNoRoute;
    int bestIndex = 0;
    bool changed = false;
    for (int i = 0; i < static_cast<int>(table.size()); ++i) {
      int64_t candidate = table[h].cost;
      if (i != h) {
        const TAV::StrongPtr<ResourceFormat>& source = prototypes[i];
        const TAV::StrongPtr<ResourceFormat>& destination = prototypes[h];
        // An empty slot of the list leads nowhere.
        if (source && destination && Resource::ConvertStep(source, destination, false)) {
          // The format that runs the step is asked with false, the other with true.
          const bool imported = Resource::sLastStepImported;
          candidate += static_cast<int64_t>(source->Func_GetPriority(ClassOf(*destination), imported)) +
                       destination->Func_GetPriority(ClassOf(*source), !imported);
        } else {
          candidate += kNoRoute;
        }
      }
      RouteEntry& entry = table[i];
      if (candidate < entry.cost && !entry.done) {
        entry.cost = candidate;
        entry.prev = h;
        changed = true;
      }
      if (entry.cost < best && !entry.done) {
        best = entry.cost;
        bestIndex = i;
        changed = true;
      }
    }
    if (!changed) return -1;
    h = bestIndex;
    table[h].done = true;
    if (table[h].available == kSuccess) return h;
  }
}

}  // namespace

TAV::StrongPtr<ResourceFormat> Resource::Func_ConvertFormat(const TAV::StrongPtr<APINode>& type, bool report) {
  for (int i = m_Formats.size() - 1; i >= 0; --i) {
    const TAV::StrongPtr<ResourceFormat>& format = m_Formats[i];
    if (!format || !type || ClassOf(*format) != type) continue;
    if (format->m_Status == Enum_ResourceFormatStatus::E_Expired) break;
    if (format->m_Status == Enum_ResourceFormatStatus::E_Pending) return {};
    return format;
  }
  // Held until the call ends: a step may drop the last other reference.
  TAV::StrongPtr<Resource> self = GetThis();
  if (!self) return {};
  if (RunConversion(self, type, report) == kSuccess && !mWeakThis.expired()) return Func_FindFormat(type);
  return {};
}

int Resource::RunConversion(const TAV::StrongPtr<Resource>& resource, const TAV::StrongPtr<APINode>& type,
                            bool report) {
  const TAV::StrongPtr<APINode> base = ResourceFormat::sType.lock();
  if (!resource || !type || !base || type == base || !type->Func_IsA(base)) {
    TAV::Log(0, TAV::Level::Error, "Invalid format provided.");
    return kFailed;
  }
  NoteConversion("Resource '" + resource->Func_GetURI() + "' converting from " + DescribeConversion(*resource, type) +
                 ".");
  const int kept = resource->m_Formats.size();
  // A copy: the prototypes stay what they were when the search began.
  const TAV::Array<TAV::StrongPtr<ResourceFormat>> prototypes = ResourceFormat::s_ResourceFormats;
  std::vector<RouteEntry> table(prototypes.size());
  int target = -1;
  for (int i = 0; i < prototypes.size(); ++i) {
    if (!prototypes[i]) continue;
    prototypes[i]->m_Resource = resource;
    const TAV::StrongPtr<APINode> prototypeClass = ClassOf(*prototypes[i]);
    if (IsNullFormat(prototypeClass)) {
      table[i].available = kSuccess;
    } else if (TAV::StrongPtr<ResourceFormat> present = FirstFormatOf(*resource, prototypeClass)) {
      table[i].available = static_cast<int>(present->m_Status);
    }
    if (target < 0 && prototypeClass == type) target = i;
  }
  // A class without a prototype has no entry to search from: no route.
  const int source = target >= 0 ? SearchRoute(table, prototypes, target) : -1;
  if (source < 0) {
    if (report && kept != 0)
      TAV::Log(0, TAV::Level::Warning,
               "Could not indirectly convert resource '" + resource->Func_GetURI() + "' from " +
                   DescribeConversion(*resource, type) + ".");
    else if (report)
      TAV::Log(0, TAV::Level::Warning,
               "Could not convert resource '" + resource->Func_GetURI() + "' to " + URIOf(type) + ".");
    return kFailed;
  }

  for (int s = source; table[s].prev != -1; s = table[s].prev) {
    const TAV::StrongPtr<APINode> sourceClass = ClassOf(*prototypes[s]);
    TAV::StrongPtr<ResourceFormat> from;
    if (IsNullFormat(sourceClass)) {
      // Nothing at all: a fresh form of its own, which the resource does not hold.
      from = NewFormat(sourceClass);
      if (from) from->m_Resource = resource;
    } else {
      from = FirstFormatOf(*resource, sourceClass);
    }
    const TAV::StrongPtr<APINode> destinationClass = ClassOf(*prototypes[table[s].prev]);
    TAV::StrongPtr<ResourceFormat> to = FirstFormatOf(*resource, destinationClass);
    if (to && to->m_Status == Enum_ResourceFormatStatus::E_Pending) return kPending;
    if (!to && (to = NewFormat(destinationClass))) resource->Func__Add_Formats(to);
    NoteConversion("Resource converting from " + URIOf(sourceClass) + " to " + URIOf(destinationClass) + ".");
    const int result = from && to ? ConvertStep(from, to, true) : kFailed;
    if (result == kFailed) {
      if (report)
        TAV::Log(0, SystemInfo::LaunchModeLevel(TAV::Level::Warning),
                 "Failed resource conversion '" + resource->Func_GetURI() + "' from " + URIOf(sourceClass) + " to " +
                     URIOf(destinationClass) + ".");
      // The forms this conversion added go again.
      while (resource->m_Formats.size() > kept) resource->m_Formats.pop_back();
      resource->m_LastFailedFormat = destinationClass;
      return kFailed;
    }
    if (result == kPending) return kPending;
    resource->m_LastFailedFormat.reset();
  }
  return kSuccess;
}

int Resource::ConvertStep(const TAV::StrongPtr<ResourceFormat>& source,
                          const TAV::StrongPtr<ResourceFormat>& destination, bool perform) {
  const bool canImport = destination->Func_CanImport(ClassOf(*source));
  const bool canExport = source->Func_CanExport(ClassOf(*destination));
  int result = kFailed;
  if (canImport) {
    sLastStepImported = true;
    if (!perform) return kSuccess;
    result = destination->Func_Import(source);
  } else if (canExport) {
    sLastStepImported = false;
    if (!perform) return kSuccess;
    result = source->Func_Export(destination);
  }
  destination->m_Status = static_cast<Enum_ResourceFormatStatus>(result);
  if (result == kSuccess) destination->Func_Initialize();
  return result;
}

String Resource::DescribeConversion(const Resource& resource, const TAV::StrongPtr<APINode>& type) {
  String text = "{";
  bool first = true;
  for (const TAV::StrongPtr<ResourceFormat>& format : resource.m_Formats) {
    if (!format) continue;
    if (!first) text += ", ";
    first = false;
    if (format->m_Status == Enum_ResourceFormatStatus::E_Expired) text += "[E]";
    if (format->m_Status == Enum_ResourceFormatStatus::E_Pending) text += "[P]";
    text += URIOf(ClassOf(*format));
  }
  return text + "} to " + URIOf(type);
}

}  // namespace Root
