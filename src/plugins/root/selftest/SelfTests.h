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

}  // namespace Root
