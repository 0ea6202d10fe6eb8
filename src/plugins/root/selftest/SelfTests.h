#pragma once
// The Root plug-in's self-tests, run at start-up through their API nodes. A
// failing check logs "Failed assertion: " + the check and stops the program.

namespace Root {

void Func_TestClasses();
void Func_TestGeneral();
void Func_TestText();
void Func_TestVariant();
void Func_TestVector();
void Func_TestMatrix();

// Their native invokers: Func_TestX through Invoke, and the tests of colours
// and streams, which have no body yet, through Nothing.
#define ROOT_SELF_TEST_MEMBERS(X, C)                                   \
  X(C, BIND, TestClasses, Invoke<&Func_TestClasses>, nullptr, nullptr) \
  X(C, BIND, TestGeneral, Invoke<&Func_TestGeneral>, nullptr, nullptr) \
  X(C, BIND, TestText, Invoke<&Func_TestText>, nullptr, nullptr)       \
  X(C, BIND, TestVariant, Invoke<&Func_TestVariant>, nullptr, nullptr) \
  X(C, BIND, TestVector, Invoke<&Func_TestVector>, nullptr, nullptr)   \
  X(C, BIND, TestMatrix, Invoke<&Func_TestMatrix>, nullptr, nullptr)   \
  X(C, BIND, TestColor, Nothing, nullptr, nullptr)                     \
  X(C, BIND, TestStreams, Nothing, nullptr, nullptr)

}  // namespace Root
