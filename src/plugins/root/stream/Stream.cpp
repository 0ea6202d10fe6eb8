#include "model/stream/Stream.h"

#include "base/Abstract.h"
#include "base/Log.h"
#include "base/SerialMembers.h"
#include "base/serial/SerialBinary.h"
#include "model/api/APINode.h"
#include "model/project/Project.h"
#include "model/resource/Resource.h"
#include "model/stream/StreamMemory.h"

namespace Root {

namespace {

// The object a link refers to; an expired link counts as empty.
const TAV::Abstract* Linked(const TAV::WeakPtr<TAV::Abstract>& link) { return link.lock().Ptr(); }

// A counted array read element by element. A read that leaves the position
// where it was found nothing to read, so the elements it announced are not
// there: the array ends with what was read, rather than failing once per
// announced element. `read` gives false for an element after which the
// stream cannot be read in step; the array ends there too.
template <class E, class Read> TAV::Array<E> ReadCounted(Stream& stream, Read read) {
  TAV::Array<E> result;
  const int count = stream.Func_ReadSize();
  for (int i = 0; i < count; ++i) {
    const int64_t before = stream.Get_Seek();
    E element;
    const bool inStep = read(element);
    if (!inStep || stream.Get_Seek() == before) break;
    result.push_back(std::move(element));
  }
  return result;
}

// Reads with a reader that cannot fail out of step.
template <class Read> auto Always(Read read) {
  return [read](auto& element) {
    element = read();
    return true;
  };
}

template <class E, class Write> void WriteCounted(Stream& stream, const TAV::Array<E>& elements, Write write) {
  stream.Func_WriteInt(elements.size());
  for (const E& element : elements) write(element);
}

}  // namespace

// By hand: the members keep the names the stream code and its bound rows use
// (no m_ prefix, so no FIELD rows), and a link compares by what it points to.
bool Stream::operator==(const Stream& other) const {
  return Error == other.Error && Linked(LastResource) == Linked(other.LastResource) &&
         Linked(Domain) == Linked(other.Domain);
}

void Stream::ResetLinks() {
  LastResource.reset();
  Domain.reset();
}

void Stream::Set_Size(int64_t size) {
  if (size != 0) TAV::FatalError("Size not defined for stream.");
}

void Stream::Set_Seek(int64_t position) {
  if (position != 0) TAV::FatalError("Seek not defined for stream.");
}

int Stream::Func_ReadSize() {
  uint32_t count = static_cast<uint32_t>(Func_ReadInt());
  if (count <= 0x4000000) return static_cast<int>(count);
  TAV::Log(0, TAV::Level::Error, "Invalid number of elements in stream: " + std::to_string(count));
  return -1;
}

TAV::StringArray Stream::Func_ReadArrayString() {
  return ReadCounted<String>(*this, Always([&] { return Func_ReadString(); }));
}

void Stream::Func_WriteArrayString(const TAV::StringArray& value) {
  WriteCounted(*this, value, [&](const String& text) { Func_WriteString(text); });
}

// ---- objects ----

void Stream::Func_WriteObject(const TAV::StrongPtr<TAV::Abstract>& object) {
  TAV::StrongPtr<APINode> type = object ? object->GetType(false).lock() : TAV::StrongPtr<APINode>();
  if (!type) {
    Func_WriteString(String());
    return;
  }
  Func_WriteString(type->Func_GetURI());
  TAV::SerialStreamWrite writer(this);
  object->Serialize(&writer);
}

TAV::StrongPtr<TAV::Abstract> Stream::Func_ReadObject() {
  TAV::StrongPtr<TAV::Abstract> object;
  ReadObjectInStep(object);
  return object;
}

bool Stream::ReadObjectInStep(TAV::StrongPtr<TAV::Abstract>& result) {
  const String uri = Func_ReadString();
  if (uri.empty()) return true;
  TAV::StrongPtr<TAV::Abstract> domain = Domain.lock();
  TAV::StrongPtr<APINode> type = APINode::Func_FindURI(uri, domain, TAV::StrongPtr<APINode>());
  TAV::StrongPtr<TAV::Abstract> object;
  if (type && !type->Is(Enum_APINodeType::E_unresolved)) object = type->Func_New();
  if (!object) {
    // The members that follow cannot be skipped without their class: the
    // caller must see that the stream can no longer be read in step.
    Error = "Could not create an object of type '" + uri + "' read from stream.";
    TAV::Log(0, TAV::Level::Error, Error);
    return false;
  }
  TAV::SerialStreamRead reader(this);
  reader.SetDomain(domain);
  reader.SetDropScripts(DropsScripts());
  object->Serialize(&reader);
  result = object;
  return true;
}

// ---- resources and URIs ----

void Stream::Func_WriteResource(const TAV::StrongPtr<Resource>& resource) {
  // No resource is the identifier -1, which no resource has.
  Func_WriteInt(resource ? resource->m_ID : -1);
  LastResource = resource ? TAV::StaticCast<TAV::Abstract>(resource) : TAV::StrongPtr<TAV::Abstract>();
}

TAV::StrongPtr<Resource> Stream::Func_ReadResource() {
  const int id = Func_ReadInt();
  if (id == -1) {
    LastResource.reset();
    return nullptr;
  }
  TAV::StrongPtr<TAV::Abstract> domain = Domain.lock();
  if (!domain || !TAV::IsOfClass(*domain, Project::sType)) {
    LastResource.reset();
    TAV::Log(0, TAV::Level::Warning, "Could not locate resource without stream domain.");
    return nullptr;
  }
  TAV::StrongPtr<Resource> found;
  for (const TAV::StrongPtr<Resource>& resource : TAV::StaticCast<Project>(domain)->m_Resources) {
    if (resource && resource->m_ID == id) {
      found = resource;
      break;
    }
  }
  if (!found) {
    TAV::Log(0, TAV::Level::Warning, "Could not locate received resource identifier: " + std::to_string(id));
  }
  LastResource = found ? TAV::StaticCast<TAV::Abstract>(found) : TAV::StrongPtr<TAV::Abstract>();
  return found;
}

void Stream::Func_WriteURI(const TAV::StrongPtr<TAV::Abstract>& object) {
  Func_WriteString(object ? object->Func_GetURI() : String());
  LastResource = object;
}

TAV::StrongPtr<TAV::Abstract> Stream::Func_ReadURI(const TAV::StrongPtr<APINode>& type) {
  const String uri = Func_ReadString();
  if (!type || type->Is(Enum_APINodeType::E_unresolved)) {
    TAV::Log(0, TAV::Level::Error, "Invalid type to read URI.");
    return nullptr;
  }
  TAV::StrongPtr<TAV::Abstract> found = type->Func_CallFindURI(uri, Domain.lock(), type);
  LastResource = found;
  return found;
}

// ---- nested streams ----

void Stream::Func_WriteStream(Stream& other) {
  Func_WriteInt(static_cast<int>(other.Get_Size()));
  Func_WriteRawStream(other);
}

StreamMemory Stream::Func_ReadStream() { return StreamMemory(Func_ReadString()); }

// ---- counted arrays ----

TAV::Array<TAV::StrongPtr<TAV::Abstract>> Stream::Func_ReadArrayObject() {
  return ReadCounted<TAV::StrongPtr<TAV::Abstract>>(
      *this, [&](TAV::StrongPtr<TAV::Abstract>& object) { return ReadObjectInStep(object); });
}

TAV::Array<TAV::StrongPtr<TAV::Abstract>> Stream::Func_ReadArrayPointer() {
  return ReadCounted<TAV::StrongPtr<TAV::Abstract>>(*this, Always([&] { return Func_ReadPointer(); }));
}

TAV::Array<TAV::StrongPtr<Resource>> Stream::Func_ReadArrayResource() {
  return ReadCounted<TAV::StrongPtr<Resource>>(*this, Always([&] { return Func_ReadResource(); }));
}

TAV::Array<TAV::StrongPtr<TAV::Abstract>> Stream::Func_ReadArrayURI(const TAV::StrongPtr<APINode>& type) {
  return ReadCounted<TAV::StrongPtr<TAV::Abstract>>(*this, Always([&] { return Func_ReadURI(type); }));
}

void Stream::Func_WriteArrayObject(const TAV::Array<TAV::StrongPtr<TAV::Abstract>>& objects) {
  WriteCounted(*this, objects, [&](const TAV::StrongPtr<TAV::Abstract>& object) { Func_WriteObject(object); });
}

void Stream::Func_WriteArrayPointer(const TAV::Array<TAV::StrongPtr<TAV::Abstract>>& pointers) {
  WriteCounted(*this, pointers, [&](const TAV::StrongPtr<TAV::Abstract>& pointer) { Func_WritePointer(pointer); });
}

void Stream::Func_WriteArrayResource(const TAV::Array<TAV::StrongPtr<Resource>>& resources) {
  WriteCounted(*this, resources, [&](const TAV::StrongPtr<Resource>& resource) { Func_WriteResource(resource); });
}

void Stream::Func_WriteArrayURI(const TAV::Array<TAV::StrongPtr<TAV::Abstract>>& objects) {
  WriteCounted(*this, objects, [&](const TAV::StrongPtr<TAV::Abstract>& object) { Func_WriteURI(object); });
}

}  // namespace Root
