#include "core/model/PageChecks.h"

#include <cstring>

#include "core/check/NumericText.h"
#include "core/model/PageCaptions.h"
#include "core/model/ShownSettings.h"

namespace brennic {

namespace {

// A checked field's name in the window: the column heading of a table page, the row
// label of a page of single fields. A checked field that no page names is still
// reported, by the field table's name.
std::string NameOf(const captions::Group& group, const char* field) {
    for (const captions::Heading& h : group.headings)
        if (h.field && std::strcmp(h.field, field) == 0) return captions::OneLine(h.text);
    for (const captions::Row& r : group.rows)
        if (r.field && std::strcmp(r.field, field) == 0) return r.label;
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
void AddRecord(const R& record, const char* recordName, int index, const char* page,
               const captions::Group& group, std::vector<CheckedField>& out) {
    const std::string row =
        group.rowPrefix ? captions::ChannelLabel(group, static_cast<size_t>(index - 1)) : "";
    for (const fields::Field<R>& f : fields::FieldsOf<R>()) {
        if (f.info.check == FieldCheck::None) continue;
        CheckedField c;
        c.page = page;
        const std::string column = NameOf(group, f.info.name);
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
        AddRecord(store.Output[static_cast<size_t>(n - 1)], "OutputChannel", n, captions::kOutputPageName,
                  captions::kOutput, out);
    for (int n = 1; n <= kWarningCount; ++n)
        AddRecord(store.Warning[static_cast<size_t>(n - 1)], "WarningRule", n, captions::kEwsPageName,
                  captions::kWarning, out);
    AddRecord(store.System, "SystemSettings", 0, captions::kSystemPageName, captions::kSystem, out);
    AddRecord(store.Modem, "ModemSettings", 0, captions::kModemPageName, captions::kModem, out);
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
