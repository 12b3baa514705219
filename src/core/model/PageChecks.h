#pragma once

// The field checks of the pages, run over a whole configuration without a window. A page
// shows each checked field's stored value in its edit field, and that text runs the
// field's check (model/Fields) as typing would: what the check refuses is what the page
// would refuse on loading the configuration. Which pages show which checked fields are
// stated here; the names the window gives those fields are the pages' captions
// (model/PageCaptions). The window's pages are held to both by its tests.

#include <string>
#include <vector>

#include "core/check/FieldCheck.h"
#include "core/model/ConfigurationStore.h"
#include "core/model/Fields.h"

namespace brennic {

struct CheckedField {
    const char* page = nullptr;  // as the toolbar names it: "Output", "EWS", "System", "Modem"
    std::string name;            // as the window names the field: "OUT3 ALIAS", "EWS2 MEASINT [sec]"
    fields::FieldPlace place;    // record, channel number and the field's facts
    std::wstring text;           // what the page's edit field shows for the stored value
};

// Every field a page checks, in toolbar order, then row order, then column order.
std::vector<CheckedField> CheckedFields(const ConfigurationStore& store);

struct RefusedValue {
    CheckedField field;
    std::vector<std::string> messages;  // the page's own messages, in the order it shows them
};

// The checked fields whose shown text fails its check, with what the page says.
std::vector<RefusedValue> RefusedValues(const ConfigurationStore& store);

}  // namespace brennic
