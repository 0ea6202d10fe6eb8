#pragma once
// Objects through the XML serialisers, shared by Root.Text (XML text in
// memory) and Root.Filesystem (XML files).
#include "base/Pointers.h"
#include "base/Types.h"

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

// An object from the reader. Typed: the member "Object", refused with
// "Serialized object as a '...' instead of as an expected '...'." unless it
// is of the type or derived from it; a document without one gives empty, and
// with `missingIsError` an Error. Not typed: a new instance of the type reads
// its members; an empty type logs "Cannot read an object without a type.".
TAV::StrongPtr<TAV::Abstract> ReadXMLObject(TAV::SerialXMLRead& reader, const TAV::StrongPtr<APINode>& type, bool typed,
                                            bool missingIsError);

}  // namespace Root
