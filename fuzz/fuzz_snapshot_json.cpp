// Any bytes as a snapshot file: no fault, and the all-or-nothing rule holds — a refused
// snapshot leaves the store exactly as it was, an accepted one writes back to JSON that
// reads again to the same store.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/model/ConfigurationStore.h"
#include "core/model/Snapshot.h"

namespace {

const brennic::ConfigurationStore& Defaults() {
    static const brennic::ConfigurationStore defaults = [] {
        brennic::ConfigurationStore s;
        brennic::ResetToDefaults(s);
        return s;
    }();
    return defaults;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string defaultsJson = brennic::SnapshotToJson(Defaults());
    // Reused between runs (a fresh store per run would cost more than the parse), and
    // put back to the defaults whenever a snapshot changed it.
    static brennic::ConfigurationStore store = Defaults();

    std::string error = brennic::SnapshotFromJson(std::string(reinterpret_cast<const char*>(data), size), store);
    if (!error.empty()) {
        // Text that is no JSON object never reaches the store; anything later must not
        // have left a trace in it.
        if (error.rfind("not a valid snapshot", 0) != 0 && brennic::SnapshotToJson(store) != defaultsJson)
            __builtin_trap();
        return 0;
    }
    std::string after = brennic::SnapshotToJson(store);
    brennic::ConfigurationStore again = Defaults();
    if (!brennic::SnapshotFromJson(after, again).empty()) __builtin_trap();  // our own output refused
    if (brennic::SnapshotToJson(again) != after) __builtin_trap();            // not a fixed point
    store = Defaults();
    return 0;
}
