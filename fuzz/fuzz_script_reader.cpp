// Any bytes, as a file line or a logger reply, must parse without fault, and the store
// must still write a well-formed setup file afterwards.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/model/ConfigurationStore.h"
#include "core/script/ScriptReader.h"
#include "core/script/ScriptWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const brennic::ConfigurationStore defaults = [] {
        brennic::ConfigurationStore s;
        brennic::ResetToDefaults(s);
        return s;
    }();
    // Every input starts from the defaults: what a run finds depends on its input alone,
    // and the file written holds what this input put in, not every earlier input's texts.
    // Assigning over the last run's store reuses its buffers. A script line reaches the
    // channel tables, the settings records and the PC side's device model, never the
    // sensor library or the driver table, so those two (most of the store) stay as the
    // first copy left them.
    static brennic::ConfigurationStore store = defaults;
    store.Analog = defaults.Analog;
    store.Digital = defaults.Digital;
    store.Internal = defaults.Internal;
    store.Serial = defaults.Serial;
    store.Output = defaults.Output;
    store.Polynomial = defaults.Polynomial;
    store.Warning = defaults.Warning;
    store.System = defaults.System;
    store.Modem = defaults.Modem;
    store.Extra = defaults.Extra;
    store.Pc = defaults.Pc;
    brennic::script::ParseScriptText(store, std::string_view(reinterpret_cast<const char*>(data), size));
    std::string bytes = brennic::script::SetupFileBytes(store);
    if (bytes.size() < 142 * 2) __builtin_trap();
    return 0;
}
