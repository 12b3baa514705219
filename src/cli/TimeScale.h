#pragma once

// The tests run the tool against the simulator with the link's waits shortened; the
// variable is theirs alone and no user is told of it.

#include <cstdlib>

namespace brennic::cli {

inline constexpr const char* kTestTimeScaleVariable = "BRENNIC_TEST_TIME_SCALE";

// 1 (the logger's own timings) unless the variable holds a factor in (0, 1].
inline double TestTimeScale() {
    const char* text = std::getenv(kTestTimeScaleVariable);
    if (!text || !*text) return 1.0;
    char* end = nullptr;
    const double scale = std::strtod(text, &end);
    return (*end == '\0' && scale > 0 && scale <= 1) ? scale : 1.0;
}

}  // namespace brennic::cli
