#pragma once
// XML serialisers: an object is an element, each plain member an attribute,
// nested members child elements named by the member. Writers omit values
// equal to their defaults; readers take the default for anything missing.
#include <memory>
#include <unordered_map>

#include "base/Serial.h"
#include "base/serial/XMLTree.h"

namespace tinyxml2 {
class XMLAttribute;
class XMLDocument;
class XMLElement;
}  // namespace tinyxml2

namespace TAV {

class SerialXML : public Serial {
 public:
  SerialXML();
  ~SerialXML() override;
  SerialXML(const SerialXML&) = delete;
  SerialXML& operator=(const SerialXML&) = delete;

  // True when the document reports an error or a serialisation error was recorded.
  bool HasError() const override;
  // The document's error name and detail ("XML_ERROR_PARSING_ELEMENT: ..."),
  // else the serialisation error.
  String GetError() const override;

  // The dynamic forms, shared by both directions: an outer element named by
  // the member, inside it one element per object tagged with its type.
  void BeginMember(const char* name, int& count, bool array, bool dynamic) override;
  void NextElement(const char* name, bool array, bool dynamic) override;
  void EndMember(const char* name, bool dynamic) override;

 protected:
  // A file that could not be opened (tinyxml2's error number), 0 when none.
  int mFileError = 0;
  // The parser's error for a document that is not well-formed.
  String mParseError;
  bool mOuterMissing = false;
};

// What the XML reader and writer each implement: every scalar kind, the
// three array kinds XML stores (bytes as base64, ints and texts by index),
// flags, the member frames and style overrides.
#define TAV_SERIAL_XML_OVERRIDES                                                                                  \
  TAV_SERIAL_SCALAR_KINDS(TAV_SERIAL_DECLARE_SCALAR, override)                                                    \
  void Serialize(const char* name, Array<uint8_t>& value) override;                                               \
  void Serialize(const char* name, Array<int>& value) override;                                                   \
  void Serialize(const char* name, Array<String>& value) override;                                                \
  void Serialize(const char* name, const StringArray& names, int& value, int defaultValue) override;              \
  void Serialize(const char* name, String& value, const String& defaultValue) override;                           \
  void SerializeFlags(const char* name, const StringArray& names, int64_t& value, int64_t defaultValue) override; \
  void SerializeFlags(const char* name, const StringArray& names, int& value, int defaultValue) override;         \
  void BeginMember(const char* name, int& count, bool array, bool dynamic) override;                              \
  void NextElement(const char* name, bool array, bool dynamic) override;                                          \
  void EndMember(const char* name, bool dynamic) override;                                                        \
  void SerializeOverride(const char* name, bool& flag) override;

class SerialXMLRead : public SerialXML {
 public:
  using Serial::Serialize;
  SerialXMLRead();
  explicit SerialXMLRead(const String& path);
  ~SerialXMLRead() override;

  // Loads a file; the current element becomes the document's first element.
  void LoadFile(const String& path);
  // Parses a text; the current element becomes the document's first element.
  void Parse(const String& text);

  TAV_SERIAL_XML_OVERRIDES
  void AbandonMember(const char* name, bool dynamic) override;

  XMLTree::Handle GetCurrentElement() const { return {mTree.get(), mCurrent}; }
  // Puts the attribute cursor on an attribute of the current element, where
  // the caller knows the next member read is there: a hint, as any place of
  // the cursor is (a wrong one costs a search by name).
  void PointCursorAt(int attribute) {
    mCursorElement = mCurrent;
    mCursor = attribute;
  }

  // With the switch on, event and property scripts are read and dropped: no
  // script is attached. For documents from peers, whose scripts must not
  // run here.
  void SetDropScripts(bool drop) { mDropScripts = drop; }
  bool DropsScripts() const override { return mDropScripts; }

 private:
  bool mDropScripts = false;
  std::unique_ptr<XMLTree> mTree;
  int mCurrent = XMLTree::kNone;
  // The reader's place among the current element's attributes: members are
  // read in the order the writer stored them, so the attribute after the
  // last one found is tried first and a name lookup is needed only when it
  // is not the one asked for. Reset whenever another element is current.
  int mCursorElement = XMLTree::kNone;
  int mCursor = 0;

  // The current element's attribute of that name (through the cursor),
  // kNone when it has none.
  int FindAttribute(const char* name);
  // Its value, null when it has none.
  const char* AttributeText(const char* name);
  // Moves the cursor onto the current element when another one became current.
  void FollowCurrent();
  // Moves to the next sibling element named `name` (any name for null), else to the parent.
  void StepToNextOrParent(const char* name);
  template <class T> void ReadFlags(const char* name, const StringArray& names, T& value, T defaultValue);
};

class SerialXMLWrite : public SerialXML {
 public:
  using Serial::Serialize;
  SerialXMLWrite();
  ~SerialXMLWrite() override;

  // Prints the document indented, with CR LF line ends; false when the file
  // cannot be written.
  bool SaveFile(const String& path);
  // The indented document followed by one zero character.
  String GetText();

  TAV_SERIAL_XML_OVERRIDES

  tinyxml2::XMLElement* GetCurrentElement() const { return mCurrent; }

 private:
  // Moves to the next sibling element named `name` (any name for null, or
  // for `unnamedOnly` the next element without a tag), else to the parent.
  void StepToNextOrParent(const char* name, bool unnamedOnly);

  // The index attributes of an array after its first ("Names1", "Names2"
  // ...), kept beside the document under the first one, which the element
  // holds, and printed right after it. tinyxml2 places each new attribute
  // only after walking the element's list for its name, so setting an
  // array's attributes one by one would cost the square of their count.
  struct IndexRun {
    String name;
    Array<String> texts;  // the values from index 1 on
  };
  using IndexRuns = std::unordered_map<const tinyxml2::XMLAttribute*, IndexRun>;
  // Prints the document with each run in its place.
  class Printer;

  tinyxml2::XMLDocument* mDocument;
  tinyxml2::XMLElement* mCurrent = nullptr;
  IndexRuns mIndexRuns;

  template <class T> void WriteValue(const char* name, const T& value, const T& defaultValue);
  template <class T> void WriteFlags(const char* name, const StringArray& names, T value, T defaultValue);
  // An int or String array as attributes named by the member and the index:
  // the first on the element, the rest as its run.
  template <class T> void WriteIndexed(const char* name, const Array<T>& value);
  // Drops the runs of the element's attributes and of its descendants'
  // before they are deleted.
  void ForgetRuns(const tinyxml2::XMLElement* element);
};

// Standard base64 (RFC 4648, "=" padding, no line breaks).
String EncodeBase64(const uint8_t* data, size_t length);
// Decoded bytes; false (and an empty result) for text that is not base64.
bool DecodeBase64(const String& text, Array<uint8_t>& bytes);

}  // namespace TAV
