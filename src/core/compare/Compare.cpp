#include "core/compare/Compare.h"

#include <charconv>
#include <cstring>
#include <nlohmann/json.hpp>

#include "core/model/StoreFields.h"
#include "core/util/Text.h"

namespace brennic {

namespace {

struct FlatField {
    std::string record;
    int index;
    std::string field;
    std::string value;
    bool text;
    bool secret;
};

std::string FloatText(float f) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, static_cast<size_t>(res.ptr - buf));
}

// Lays one store out as a list of (record, index, field, value), walking the same field
// lists as the snapshot so a new field is compared as soon as it is added there.
class Flattener {
public:
    explicit Flattener(std::vector<FlatField>& out) : m_out(out) {}

    void operator()(const char* name, fields::Flag f) { Add(name, name, std::to_string(f.value), false); }
    void operator()(const char* name, int32_t& v) { Add(name, name, std::to_string(v), false); }
    void operator()(const char* name, uint32_t& v) { Add(name, name, std::to_string(v), false); }
    void operator()(const char* name, uint8_t& v) { Add(name, name, std::to_string(v), false); }
    void operator()(const char* name, float& v) { Add(name, name, FloatText(v), false); }
    void operator()(const char* name, std::wstring& v) { Add(name, name, WideToUtf8(v), true); }
    void operator()(const char* name, std::vector<std::wstring>& v) {
        for (size_t i = 0; i < v.size(); ++i) Add(name, Indexed(name, i), WideToUtf8(v[i]), true);
    }
    template <class T, size_t N> void operator()(const char* name, std::array<T, N>& v) {
        for (size_t i = 0; i < N; ++i) {
            if constexpr (std::is_same_v<T, std::wstring>) Add(name, Indexed(name, i), WideToUtf8(v[i]), true);
            else if constexpr (std::is_same_v<T, float>) Add(name, Indexed(name, i), FloatText(v[i]), false);
            else Add(name, Indexed(name, i), std::to_string(v[i]), false);
        }
    }
    template <class R> void Record(const char* name, R& r) {
        if (m_record.empty()) {
            if (IsPcSide(name)) return;
            Enter(name, 0);
            fields::Visit(r, *this);
            m_record.clear();
        } else {
            // The clock is the logger's reading at the moment it was asked, not a setting:
            // it would differ in every comparison with a logger.
            if (std::strcmp(name, "LoggerClock") == 0) return;
            std::string outer = m_prefix;
            m_prefix += std::string(name) + ".";
            fields::Visit(r, *this);
            m_prefix = outer;
        }
    }
    template <class R, size_t N> void Table(const char* name, std::array<R, N>& t) {
        if (IsPcSide(name)) return;
        for (size_t i = 0; i < UsedSlots(name, N); ++i) {
            Enter(name, static_cast<int>(i) + 1);
            fields::Visit(t[i], *this);
        }
        m_record.clear();
    }

private:
    static bool IsPcSide(const char* name) {
        return std::strcmp(name, "PcLink") == 0 || std::strcmp(name, "SensorLibrary") == 0 ||
               std::strcmp(name, "SerialDriverTable") == 0;
    }
    // Slots beyond those the pages and the logger lines use are never sent; a retrieve
    // blanks them to other values than a new configuration has.
    static size_t UsedSlots(const char* table, size_t slots) {
        if (std::strcmp(table, "InternalChannel") == 0) return kInternalUsed;
        if (std::strcmp(table, "SerialInput") == 0) return kSerialUsed;
        if (std::strcmp(table, "OutputChannel") == 0) return kOutputUsed;
        return slots;
    }
    static std::string Indexed(const char* name, size_t i) { return std::string(name) + "[" + std::to_string(i + 1) + "]"; }
    void Enter(const char* record, int index) {
        m_record = record;
        m_index = index;
        m_prefix.clear();
    }
    // `field` names the field in the table, `name` the value within it ("SmsNumbers[3]").
    void Add(const char* field, const std::string& name, std::string value, bool text) {
        const fields::FieldInfo* info = m_prefix.empty() ? fields::FindField(m_record, field) : nullptr;
        m_out.push_back({m_record, m_index, m_prefix + name, std::move(value), text, info && info->secret});
    }

    std::vector<FlatField>& m_out;
    std::string m_record;
    int m_index = 0;
    std::string m_prefix;
};

std::vector<FlatField> Flatten(const ConfigurationStore& store) {
    std::vector<FlatField> out;
    Flattener f(out);
    fields::Visit(const_cast<ConfigurationStore&>(store), f);  // the flattener only reads
    return out;
}

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// What the setup-file writer puts in its 142 lines. The rest keeps its default when a
// setup file is opened over a new configuration, so comparing it would only show noise.
bool CarriedBySetupFile(const FlatField& f) {
    const std::string& r = f.record;
    if (r == "WarningRule" || r == "ExtraSettings") return false;
    if (r == "InternalChannel") return f.field != "Name";
    if (r == "ModemSettings") return !StartsWith(f.field, "SmsNumbers") && f.field != "ModemNumber";
    if (r == "SystemSettings")
        return f.field != "SerialNumber" && f.field != "EwsEnabled" && f.field != "Version" &&
               f.field != "DisplaySize" && f.field != "SetLoggerTime";
    return true;
}

std::string Shown(const FieldComparison& c, const std::string& value) {
    if (c.state == FieldState::NotInFile || c.secret || !c.text) return value;
    return nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

std::vector<FieldComparison> CompareConfigurations(const ConfigurationStore& left, bool leftIsSetupFile,
                                                   const ConfigurationStore& right, bool rightIsSetupFile) {
    std::vector<FlatField> a = Flatten(left);
    std::vector<FlatField> b = Flatten(right);
    std::vector<FieldComparison> out;
    out.reserve(a.size());
    // Both stores have the same shape, so the lists run in step; only the vector of
    // serial devices could differ in length, and it belongs to the PC side left out.
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        FieldComparison c;
        c.record = a[i].record;
        c.index = a[i].index;
        c.field = a[i].field;
        c.text = a[i].text;
        c.secret = a[i].secret;
        const bool inFile = CarriedBySetupFile(a[i]);
        if (!inFile && (leftIsSetupFile || rightIsSetupFile)) {
            c.state = FieldState::NotInFile;
            c.left = leftIsSetupFile ? kNotInFile : c.secret ? "" : a[i].value;
            c.right = rightIsSetupFile ? kNotInFile : c.secret ? "" : b[i].value;
        } else if (c.secret) {
            c.state = a[i].value == b[i].value ? FieldState::Same : FieldState::Different;
            c.left = c.right = c.state == FieldState::Same ? kSecretSame : kSecretChanged;
        } else {
            c.state = a[i].value == b[i].value ? FieldState::Same : FieldState::Different;
            c.left = std::move(a[i].value);
            c.right = std::move(b[i].value);
        }
        out.push_back(std::move(c));
    }
    return out;
}

std::string FieldLabel(const FieldComparison& c) {
    std::string label = c.record;
    if (c.index > 0) label += "[" + std::to_string(c.index) + "]";
    return label + "." + c.field;
}

std::string PageOfRecord(const std::string& record) {
    static const std::pair<const char*, const char*> kPages[] = {
        {"AnalogChannel", "Analog"},     {"DigitalChannel", "Digital"},  {"SerialInput", "Serial"},
        {"InternalChannel", "Internal"}, {"OutputChannel", "Output"},    {"PolynomialEntry", "Output"},
        {"WarningRule", "EWS"},          {"SystemSettings", "System"},   {"ModemSettings", "Modem"},
        {"ExtraSettings", "Extra"},
    };
    for (const auto& [name, page] : kPages)
        if (record == name) return page;
    return record;
}

std::string DifferencesAsText(const std::vector<FieldComparison>& all) {
    std::string out;
    for (const auto& c : all) {
        if (c.state != FieldState::Different) continue;
        out += FieldLabel(c) + ": " + Shown(c, c.left) + " -> " + Shown(c, c.right) + "\n";
    }
    return out;
}

std::string DifferencesAsJson(const std::vector<FieldComparison>& all) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& c : all) {
        if (c.state != FieldState::Different) continue;
        list.push_back({{"record", c.record}, {"index", c.index}, {"field", c.field}, {"left", c.left},
                        {"right", c.right}});
    }
    return list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace brennic
