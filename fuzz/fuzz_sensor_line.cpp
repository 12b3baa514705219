// Any bytes as sensor.ini content: every line read, no fault, at most 50 entries.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "core/model/ConfigurationStore.h"
#include "core/model/SensorLibrary.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Reused between runs: the library read replaces what the last run left there.
    static brennic::ConfigurationStore store = [] {
        brennic::ConfigurationStore s;
        brennic::ResetToDefaults(s);
        return s;
    }();
    std::string text(reinterpret_cast<const char*>(data), size);
    brennic::SensorEntry entry;
    brennic::ReadSensorLine(text, entry);
    std::istringstream in(text);
    brennic::ReadSensorLibrary(in, store);
    return 0;
}
