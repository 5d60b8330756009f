// Processor facts as a program of the benchmark's era reports them, and the
// program's own location.
#pragma once
#include <string>

namespace plat {

int ProcessorCount();  // online processors, at least 1
// 386, 486, 586 (x86 family 5 and later, and any other 64-bit x86), or 0 when
// the processor is of another kind.
int ProcessorType();
// Directory of the running program, without a trailing slash.
std::string ProgramDir();

}  // namespace plat
