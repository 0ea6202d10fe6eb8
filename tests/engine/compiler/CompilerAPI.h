#pragma once
// The small test registry with what the compiler needs of the Root plug-in:
// the variant's class, the classes of the intrinsic operations with their
// functions (flag intrinsic), and the enumeration Root.Structure.CompareOperation.
// The nodes come from one table, in the form the Root description file
// declares them.
#include <gtest/gtest.h>

#include "engine/compiler/Context.h"
#include "kit/SmallAPI.h"

namespace tavtest {

class CompilerAPI : public SmallAPI {
 protected:
  void SetUp() override;
  void TearDown() override;

  // An operand with that text whose type is the node of that dotted name
  // ("" for none).
  TAV::TranscriptionOperand Operand(const String& text, const String& typeName = "", int32_t flags = 0);
  // The type of an operand as a dotted name; "" for none.
  static String TypeName(const TAV::TranscriptionOperand& operand);

  TAV::TranscriptionContext mContext{3, nullptr};
};

}  // namespace tavtest
