#pragma once
// Root.RFTemporaryFiles: the form of a resource whose files are private
// copies under "Editor/Temp/Data" in the application root. It copies file
// names or writes memory files into fresh temporary files, keeps each open
// for reading, hands them back as file names (lending its own paths to a
// format without files, or copying over the files one names), and deletes
// them when it is cleared or destroyed.
#include <cstdint>

#include "base/Abstract.h"
#include "base/Array.h"
#include "model/MemberTable.h"
#include "model/resource/Resource.h"

namespace Root {

// The files are not stored: only the format base is.
#define ROOT_RF_TEMPORARY_FILES_MEMBERS(X, C)                           \
  X(C, BIND, _New, TAV::Constructor<&RFTemporaryFiles::Func__New>)      \
  X(C, FIELD, Files, TAV::Array<ResourceFilename>, , state, field)      \
  X(C, ARRAY, Files, ResourceFilename, member, TAV::kUnlinked)          \
  X(C, BIND, Clear, TAV::Function<&RFTemporaryFiles::Func_Clear>)

class RFTemporaryFiles : public TAV::ApiObject<RFTemporaryFiles, ResourceFormat> {
 public:
  RFTemporaryFiles() = default;
  // Assignment and copying take the entries as they are (their streams
  // closed): two formats then name, and delete, the same files.
  RFTemporaryFiles(const RFTemporaryFiles& other) = default;
  RFTemporaryFiles& operator=(const RFTemporaryFiles& other) = default;
  ~RFTemporaryFiles() override;

  TAV_DECLARE_MEMBERS(ROOT_RF_TEMPORARY_FILES_MEMBERS)
  void Serialize(TAV::Serial* serial) override;
  void Overwrite(TAV::StrongPtr<TAV::Abstract> other) override;
  TAV_DERIVED_EQUALITY(RFTemporaryFiles, ResourceFormat, ROOT_RF_TEMPORARY_FILES_MEMBERS)

  // The base's cost + 1000 against file names, + 2000 against any other.
  int32_t Func_GetPriority(const TAV::StrongPtr<APINode>& other, bool otherRuns) override;
  // From file names and memory files.
  bool Func_CanImport(const TAV::StrongPtr<APINode>& format) override;
  // Into file names.
  bool Func_CanExport(const TAV::StrongPtr<APINode>& format) override;
  // Clears, then makes one open temporary copy per source file; the owning
  // resource loses one file-name format. 0 at the first copy or open that
  // fails (the entries made so far stay).
  int Func_Import(TAV::StrongPtr<ResourceFormat> source) override;
  // To a file-name format without files: the temporary paths themselves.
  // To one with as many files: copies over them, then the target's resource
  // loses one temporary-files format. Any other count: 0.
  int Func_Export(TAV::StrongPtr<ResourceFormat> destination) override;

  // A clone (as the object model's clone step): a loaded format's files are
  // duplicated into new temporary files (the source's streams closed); a
  // format that is not Success gives a Failed clone without files.
  void CopyConstructor(const RFTemporaryFiles& source);

  // Closes and deletes every temporary file, then empties Files. An entry
  // outside the temporary folder (a script may set Files) is refused with
  // "Illegal temporary path: " at Error and its file left alone.
  void Func_Clear();

  // The peer mark: the files came from a peer (a network format filled
  // them), so an object read from them drops its scripts. A run-time mark:
  // not stored, taken by copies and clones.
  bool FromPeer() const { return mFromPeer; }
  void SetFromPeer(bool fromPeer) { mFromPeer = fromPeer; }

 private:
  bool mFromPeer = false;
};

}  // namespace Root
