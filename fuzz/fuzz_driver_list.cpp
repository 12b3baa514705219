// Any bytes as the logger's reply to "SerialDriver?": no fault, and the table never
// grows past its fixed size.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/model/ConfigurationStore.h"
#include "core/script/ScriptReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static brennic::ConfigurationStore store;
    const size_t entries = store.SerialDriverTable.size();
    brennic::script::ParseDriverList(std::string_view(reinterpret_cast<const char*>(data), size), store);
    if (store.SerialDriverTable.size() != entries) __builtin_trap();
    return 0;
}
