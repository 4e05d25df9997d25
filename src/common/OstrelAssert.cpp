// OstrelAssertFailed: the report of a failed assertion, then the end of the program.
#include "OstrelAssert.h"

#include <cstdio>
#include <cstdlib>

void OstrelAssertFailed(const char* condition, const char* what, const char* file, int line)
{
    std::fprintf(stderr, "Ostrel: internal error at %s:%d: %s (%s)\n", file, line, what, condition);
    std::fflush(stderr);
    std::abort();
}
