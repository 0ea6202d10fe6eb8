// Root.Text.WriteXMLObject and Root.Text.ReadXMLObject: any API object as XML
// text in memory, through the XML serialisers.
#include "plugins/root/text/XMLObject.h"

#include "base/Abstract.h"
#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialXML.h"
#include "model/api/APINode.h"
#include "model/text/Text.h"

namespace Root {

namespace {
// Names a type for the log messages; a null type is shown as "void".
String TypeURI(const TAV::StrongPtr<APINode>& type) { return type ? type->Func_GetURI() : String("void"); }
}  // namespace

bool WriteXMLObject(TAV::SerialXMLWrite& writer, const TAV::StrongPtr<TAV::Abstract>& object, bool typed) {
  if (!object) {
    TAV::Log(0, TAV::Level::Error, "Attempting to write a null object.");
    return false;
  }
  if (typed) {
    // The parameter is const, so the serialiser is handed a local pointer to the same object.
    TAV::StrongPtr<TAV::Abstract> member = object;
    writer.SerializeDynamic("Object", member);
  } else {
    // Only the members are written here, with no "Object" member around them, so the reader must
    // be told the type to create.
    object->Serialize(&writer);
  }
  return true;
}

// Typed input creates its own object, which is then checked against the expected type; untyped
// input needs the type first, to create the object its members are read into. Null is returned for
// every failure handled here.
TAV::StrongPtr<TAV::Abstract> ReadXMLObject(TAV::SerialXMLRead& reader, const TAV::StrongPtr<APINode>& type, bool typed,
                                            bool missingIsError) {
  if (typed) {
    TAV::StrongPtr<TAV::Abstract> object;
    reader.SerializeDynamic("Object", object);
    if (!object) {
      // Callers for whom an absent object is normal pass false and get null without a log entry.
      if (missingIsError)
        TAV::Log(0, TAV::Level::Error, "Serialized object is missing: expected a '" + TypeURI(type) + "'.");
      return nullptr;
    }
    TAV::StrongPtr<APINode> objectType = object->GetType(false).lock();
    // The exact type or one derived from it is accepted. A null expected type matches nothing, so
    // typed reading needs a type as well.
    if (type && objectType && (objectType == type || objectType->Func_IsA(type))) return object;
    TAV::Log(0, TAV::Level::Error,
             "Serialized object as a '" + TypeURI(objectType) + "' instead of as an expected '" + TypeURI(type) + "'.");
    return nullptr;
  }
  if (!type) {
    TAV::Log(0, TAV::Level::Error, "Cannot read an object without a type.");
    return nullptr;
  }
  TAV::StrongPtr<TAV::Abstract> object = type->Func_New();
  if (!object) return nullptr;
  object->Serialize(&reader);
  return object;
}

String Text::Func_WriteXMLObject(const TAV::StrongPtr<TAV::Abstract>& object, bool typed) {
  TAV::SerialXMLWrite writer;
  if (!WriteXMLObject(writer, object, typed)) return String();
  String text = writer.GetText();
  // A String may hold a zero byte as part of its length, so a terminator at the end of the
  // writer's text is removed.
  if (!text.empty() && text.back() == '\0') text.pop_back();
  // On a writer error the text fetched above is dropped, so scripts get an empty string and not
  // partial XML.
  if (writer.HasError()) {
    TAV::Log(0, TAV::Level::Error, "XML writer error: " + writer.GetError());
    return String();
  }
  return text;
}

TAV::StrongPtr<TAV::Abstract> Text::Func_ReadXMLObject(const String& text, const TAV::StrongPtr<APINode>& type,
                                                       bool typed) {
  TAV::SerialXMLRead reader;
  reader.Parse(text);
  // Text that fails to parse stops here, before any object is created from it.
  if (reader.HasError()) {
    TAV::Log(0, TAV::Level::Warning, "XML reader error in memory: " + reader.GetError());
    return nullptr;
  }
  return ReadXMLObject(reader, type, typed, true);
}

}  // namespace Root
