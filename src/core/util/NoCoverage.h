#pragma once

// Leaves a function out of a fuzzing build's coverage tracing. For helpers whose branches
// follow how long their input is, not which way a parse went: tracing them costs runs and
// tells the fuzzer nothing. The memory checks stay.
#if defined(__clang__)
#define BRENNIC_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define BRENNIC_NO_COVERAGE
#endif
