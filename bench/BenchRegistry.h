#pragma once
// The registry a benchmark measures against: description files read into a
// new registry, made the current one and spawned. The caller then runs the
// plug-ins' registrations, as start-up does.
#include <initializer_list>
#include <string>

#include "base/serial/SerialXML.h"
#include "engine/API.h"
#include "engine/Files.h"

namespace tavbench {

inline TAV::API* ReadDescriptions(std::initializer_list<std::string> files) {
  TAV::API* api = new TAV::API();
  TAV::gAPI = api;
  for (const std::string& file : files) {
    TAV::SerialXMLRead reader;
    reader.Parse(TAV::ReadFile(file));
    api->AddDescription(&reader);
  }
  api->Spawn(api->GetRootNode());
  return api;
}

}  // namespace tavbench
