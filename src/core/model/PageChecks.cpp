#include "core/model/PageChecks.h"

#include <cstring>
#include <span>

#include "core/check/NumericText.h"
#include "core/model/ShownSettings.h"

namespace brennic {

namespace {

// A checked field's name in the window: the column heading of a table page, the row
// label of a page of single fields.
struct ShownName {
    const char* field;  // the field table's name
    const char* name;
};

constexpr ShownName kOutputNames[] = {{"Alias", "ALIAS"}};
constexpr ShownName kWarningNames[] = {{"MeasInterval", "MEASINT [sec]"},
                                       {"LogInterval", "LOGINT [sec]"},
                                       {"ModemInterval", "MODEMINT [min]"},
                                       {"Alarm", "ALARM"},
                                       {"Units", "UNITS"}};
constexpr ShownName kSystemNames[] = {{"Name", "Name"},
                                      {"MeasInterval", "MeasInterval"},
                                      {"MeasDelay", "MeasDelay"},
                                      {"LogInterval", "LogInterval"}};
constexpr ShownName kModemNames[] = {{"ModemInterval", "ModemInterval"}};

const char* NameOf(std::span<const ShownName> names, const char* field) {
    for (const ShownName& n : names)
        if (std::strcmp(n.field, field) == 0) return n.name;
    // A checked field that no page names is still reported, by the field table's name.
    return field;
}

// The text an edit field shows for a stored value, as the page's binding puts it there.
std::wstring ShownText(const std::wstring& v) {
    return AsShownInField(v);
}
std::wstring ShownText(int32_t v) {
    return FormatInt(v);
}
std::wstring ShownText(uint32_t v) {
    return FormatUnsigned(v);
}
std::wstring ShownText(uint8_t v) {
    return FormatUnsigned(v);
}
std::wstring ShownText(float v) {
    return FormatFloat(v);
}
template <class T>
std::wstring ShownText(const T&) {
    return {};
}

template <class R>
void AddRecord(const R& record, const char* recordName, int index, const char* page, const std::string& row,
               std::span<const ShownName> names, std::vector<CheckedField>& out) {
    for (const fields::Field<R>& f : fields::FieldsOf<R>()) {
        if (f.info.check == FieldCheck::None) continue;
        CheckedField c;
        c.page = page;
        const std::string column = NameOf(names, f.info.name);
        c.name = row.empty() ? column : row + " " + column;
        c.place = {recordName, index, &f.info};
        c.text = std::visit([&](auto member) { return ShownText(record.*member); }, f.member);
        out.push_back(std::move(c));
    }
}

}  // namespace

std::vector<CheckedField> CheckedFields(const ConfigurationStore& store) {
    std::vector<CheckedField> out;
    for (int n = 1; n <= kOutputUsed; ++n)
        AddRecord(store.Output[static_cast<size_t>(n - 1)], "OutputChannel", n, "Output",
                  "OUT" + std::to_string(n), kOutputNames, out);
    for (int n = 1; n <= kWarningCount; ++n)
        AddRecord(store.Warning[static_cast<size_t>(n - 1)], "WarningRule", n, "EWS",
                  "EWS" + std::to_string(n), kWarningNames, out);
    AddRecord(store.System, "SystemSettings", 0, "System", {}, kSystemNames, out);
    AddRecord(store.Modem, "ModemSettings", 0, "Modem", {}, kModemNames, out);
    return out;
}

std::vector<RefusedValue> RefusedValues(const ConfigurationStore& store) {
    std::vector<RefusedValue> out;
    for (CheckedField& c : CheckedFields(store)) {
        FieldCheckResult result = ValidateFieldText(c.place.info->check, c.text);
        if (result.faulty) out.push_back({std::move(c), std::move(result.messages)});
    }
    return out;
}

}  // namespace brennic
