#pragma once

// The core's own lookup shared by the channel-line writer and reader: which field of a
// record a letter names.

#include <array>

#include "core/model/Fields.h"
#include "core/util/NoCoverage.h"

namespace brennic::fields {

// The field of each channel-line letter, looked up once per record: every line of a
// file asks for each of its letters. A fuzzing build takes no coverage from the lookup;
// what the field found does next is traced where it is used.
template <class R>
BRENNIC_NO_COVERAGE
const Field<R>* ByLetter(wchar_t letter) {
    static const std::array<const Field<R>*, 128> byLetter = [] {
        std::array<const Field<R>*, 128> table{};
        for (const Field<R>& f : FieldsOf<R>()) {
            if (f.info.letter) table[static_cast<size_t>(f.info.letter)] = &f;
            if (f.info.codec == Codec::Letters)
                for (const Item& item : f.info.items->items) table[static_cast<size_t>(item.code[0])] = &f;
        }
        return table;
    }();
    return letter > 0 && letter < 128 ? byLetter[static_cast<size_t>(letter)] : nullptr;
}

// Every record a channel line carries, for the templates the writer and reader
// instantiate once per record: X(AnalogChannel) X(DigitalChannel) ...
#define BRENNIC_FOR_EACH_CHANNEL_RECORD(X) \
    X(AnalogChannel)                        \
    X(DigitalChannel)                       \
    X(InternalChannel)                      \
    X(SerialInput)                          \
    X(OutputChannel)                        \
    X(PolynomialEntry)                      \
    X(WarningRule)

}  // namespace brennic::fields
