// OSTREL_ASSERT: a defect of ours, made as visible as possible. Unlike Q_ASSERT, which the
// release-with-debug-info build compiles away, it is on in every build: the program, the tests
// and the sanitizer builds alike.
#pragma once

[[noreturn]] void OstrelAssertFailed(const char* condition, const char* what, const char* file, int line);

// what: a short text of the defect ("ROM Browser used before its host was attached").
#define OSTREL_ASSERT(condition, what)                                                                       \
    ((condition) ? static_cast<void>(0) : OstrelAssertFailed(#condition, what, __FILE__, __LINE__))
