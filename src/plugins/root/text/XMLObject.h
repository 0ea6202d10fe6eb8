#pragma once
// Objects through the XML serialisers, shared by Root.Text (XML text in
// memory) and Root.Filesystem (XML files); the reading one, which start-up
// uses too, is declared with Root.Text.
#include "base/Pointers.h"
#include "base/Types.h"
#include "model/text/Text.h"

namespace TAV {
class Abstract;
class SerialXMLRead;
class SerialXMLWrite;
}  // namespace TAV

namespace Root {

class APINode;

// The object into the writer: as a typed member "Object", or its members.
// A null object logs "Attempting to write a null object." and gives false.
bool WriteXMLObject(TAV::SerialXMLWrite& writer, const TAV::StrongPtr<TAV::Abstract>& object, bool typed);

}  // namespace Root
