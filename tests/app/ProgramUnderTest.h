// ProgramUnderTest: the program as main() builds it, over a folder of the test's own.
#pragma once

#include "TProgram.h"

using TProgramUnderTest = TProgram;
