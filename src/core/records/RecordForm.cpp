/*
 * Builds the text of a logger's record and the message of its commit, and takes such messages
 * apart again. A record starts as the snapshot tree, loses the PC side and the clock, and has its
 * secrets masked before it is printed. The same masking exists for a store in memory, and both
 * look up in the field table which fields are secret. RecordMessage and the functions that read a
 * message share one layout and the trailer words, so a change to one side needs the same change on
 * the other.
 */
#include "core/records/RecordForm.h"

#include <cstring>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/compare/Compare.h"
#include "core/model/Fields.h"
#include "core/model/Snapshot.h"
#include "core/model/StoreFields.h"
#include "core/util/Text.h"

namespace brennic {

namespace {

using nlohmann::json;

// A secret already written as its word: a record read back is masked again unchanged.
bool IsSecretWord(const std::string& value) { return value == kSecretSet || value == kSecretEmpty; }
// Repeats kSecretSet and kSecretEmpty as wide text, so the two pairs must change together.
// Otherwise masking a store twice would take "(empty)" for a real secret and turn it into "(set)".
bool IsSecretWord(const std::wstring& value) { return value == L"(set)" || value == L"(empty)"; }

// Replaces the secrets of one record object (a table row or a plain record).
void MaskObject(const std::string& record, json& object) {
    if (!object.is_object()) return;
    for (auto it = object.begin(); it != object.end(); ++it) {
        // A key the field table does not know gives null here and is left as it is.
        const fields::FieldInfo* info = fields::FindField(record, it.key());
        if (info && info->secret && it->is_string() && !IsSecretWord(it->get_ref<const std::string&>()))
            *it = it->get_ref<const std::string&>().empty() ? kSecretEmpty : kSecretSet;
    }
}

// Sets each secret text of a store to its "(set)"/"(empty)" word, or empties it.
class SecretMasker {
public:
    explicit SecretMasker(bool clear) : m_clear(clear) {}
    void operator()(const char*, fields::Flag) {}
    // Acts on wide texts alone; other types pass through. Clearing also empties a field that holds
    // "(set)", so that the word cannot be taken for a PIN, while masking leaves such a word alone.
    template <class T> void operator()(const char* name, T& value) {
        if constexpr (std::is_same_v<T, std::wstring>) {
            const fields::FieldInfo* info = fields::FindField(m_record, name);
            if (info && info->secret && (m_clear || !IsSecretWord(value)))
                value = m_clear ? std::wstring() : Utf8ToWide(value.empty() ? kSecretEmpty : kSecretSet);
        }
    }
    template <class R> void Record(const char* name, R& r) {
        // Records can nest, as LoggerClock does in SystemSettings, so the outer name is put back
        // for fields that follow. Tables stand only at the top of the walk and can simply clear
        // the name.
        const std::string outer = m_record;
        m_record = name;
        fields::Visit(r, *this);
        m_record = outer;
    }
    template <class R, size_t N> void Table(const char* name, std::array<R, N>& t) {
        m_record = name;
        for (auto& r : t) fields::Visit(r, *this);
        m_record.clear();
    }

private:
    bool m_clear;
    std::string m_record;
};

// Strips blanks, tabs and line breaks from the end, but only blanks and tabs from the start. A
// text of nothing else becomes empty.
std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t start = s.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : s.substr(start);
}

constexpr const char* kHeldBeforeTrailer = "Held before: ";
constexpr const char* kUnacknowledgedTrailer = "Unacknowledged: ";
constexpr const char* kBackupTrailer = "Backup: ";

bool IsTrailer(const std::string& line) {
    // rfind with position 0 looks only at the start of the line, so a trailer word further in does
    // not count.
    for (const char* t : {kHeldBeforeTrailer, kUnacknowledgedTrailer, kBackupTrailer})
        if (line.rfind(t, 0) == 0) return true;
    return false;
}

}  // namespace

std::string RecordActionText(RecordAction action, bool partial) {
    switch (action) {
    case RecordAction::Retrieve: return "retrieve";
    case RecordAction::Send: return partial ? "send (partial)" : "send";
    case RecordAction::SetDefault: return "set-default";
    case RecordAction::Backup: return "backup";
    }
    // Reached only by a value outside the enum.
    return "retrieve";
}

std::string RecordJson(const ConfigurationStore& store) {
    json all = SnapshotTree(store);
    // The PC side says which computer read the logger, not what the logger holds; the
    // model stays, it names the logger.
    all.erase("SensorLibrary");
    if (auto pc = all.find("PcLink"); pc != all.end()) {
        // The model is copied out before the object that holds it is overwritten; a missing one
        // becomes an empty text.
        std::string model = pc->value("DeviceModel", std::string());
        *pc = json::object({{"DeviceModel", model}});
    }
    // The clock is a reading, not a setting: every retrieve would change it.
    if (auto system = all.find("SystemSettings"); system != all.end()) system->erase("LoggerClock");
    // The top-level key is also the record name the field table is asked for. One level is enough:
    // the only nested record, the clock, has just been removed.
    for (auto it = all.begin(); it != all.end(); ++it) {
        if (it->is_array())
            for (json& row : *it) MaskObject(it.key(), row);
        else
            MaskObject(it.key(), *it);
    }
    // The JSON object keeps its keys sorted, which gives the stable order. With `replace`, text
    // that is not valid UTF-8 is written with U+FFFD, where the default would throw.
    return all.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string RecordToStore(const std::string& json, ConfigurationStore& store) {
    // What a record leaves out, such as the sensor library and the clock, keeps the values `store`
    // came with. Secrets arrive as their words, not as usable values.
    return SnapshotFromJson(json, store);
}

void MaskSecrets(ConfigurationStore& store) {
    SecretMasker masker(false);
    fields::Visit(store, masker);
}

void ClearSecrets(ConfigurationStore& store) {
    SecretMasker clearer(true);
    fields::Visit(store, clearer);
}

std::vector<std::string> ChangedFieldLines(const ConfigurationStore& previous, const ConfigurationStore& now,
                                           const ConfigurationStore* knownBefore,
                                           const ConfigurationStore* knownNow) {
    std::vector<std::string> lines;
    const std::vector<FieldComparison> all = CompareConfigurations(previous, false, now, false);
    std::vector<FieldComparison> known;
    // Stays empty unless both configurations are given, and the size test in the loop then skips
    // it.
    if (knownBefore && knownNow) known = CompareConfigurations(*knownBefore, false, *knownNow, false);
    for (size_t i = 0; i < all.size(); ++i) {
        const FieldComparison& c = all[i];
        bool changed = c.state == FieldState::Different;
        // Entry i of both lists is taken to be the same field. If a send changes a PIN from 1111
        // to 2222, both records read "(set)" and compare equal; only the known configurations show
        // the change.
        if (c.secret && i < known.size() && known[i].state == FieldState::Different) changed = true;
        if (!changed) continue;
        if (c.secret)
            lines.push_back(c.field + " changed");
        else
            lines.push_back(Trimmed(DifferencesAsText({c})));
    }
    return lines;
}

std::string RecordMessage(const RecordMessageParts& p) {
    // One line is the rule for the headline: a name with a line break must not forge one.
    auto oneLine = [](std::string s) {
        for (char& c : s)
            if (c == '\n' || c == '\r') c = ' ';
        return s;
    };
    // Gives, for example, "123 Pump 2: send (partial) on pc1 via COM3". ParseRecordHeadline
    // depends on these exact separators.
    std::string msg = oneLine(p.serial) + " " + oneLine(p.name) + ": " + RecordActionText(p.action, p.partial) +
                      " on " + oneLine(p.host) + " via " + oneLine(p.port) + "\n";
    if (!p.changes.empty() || !p.unacknowledged.empty() || !p.heldBefore.empty() || !p.backupName.empty())
        msg += "\n";
    for (const auto& line : p.changes) msg += oneLine(line) + "\n";
    if (!p.heldBefore.empty() || !p.unacknowledged.empty() || !p.backupName.empty()) {
        // Sets the trailers apart from the changes. With no changes, the blank line after the
        // headline already does that.
        if (!p.changes.empty()) msg += "\n";
        if (!p.heldBefore.empty()) msg += kHeldBeforeTrailer + oneLine(p.heldBefore) + "\n";
        if (!p.unacknowledged.empty()) {
            msg += kUnacknowledgedTrailer;
            for (size_t i = 0; i < p.unacknowledged.size(); ++i)
                msg += (i ? ", " : "") + oneLine(p.unacknowledged[i]);
            msg += "\n";
        }
        if (!p.backupName.empty()) msg += kBackupTrailer + oneLine(p.backupName) + "\n";
    }
    return msg;
}

bool ParseRecordHeadline(const std::string& firstLine, RecordHeadline& out) {
    // The first ": " ends the logger's part. `out` is written only once all separators are found,
    // so a false result leaves it as it was.
    const size_t colon = firstLine.find(": ");
    if (colon == std::string::npos) return false;
    const std::string who = firstLine.substr(0, colon);
    const std::string rest = firstLine.substr(colon + 2);
    // The action texts hold no " on ", so the first one ends the action. " via " is searched from
    // the end, so a host name may contain it.
    const size_t on = rest.find(" on ");
    const size_t via = rest.rfind(" via ");
    if (on == std::string::npos || via == std::string::npos || via < on) return false;
    // The serial number ends at the first blank and the rest is the name: "123 Pump 2" gives "123"
    // and "Pump 2". Without a blank it is all serial number.
    const size_t blank = who.find(' ');
    out.serial = who.substr(0, blank);
    out.name = blank == std::string::npos ? std::string() : who.substr(blank + 1);
    out.action = rest.substr(0, on);
    out.host = rest.substr(on + 4, via - on - 4);
    out.port = rest.substr(via + 5);
    return true;
}

std::vector<std::string> RecordChangeLines(const std::string& message) {
    std::vector<std::string> out;
    const std::vector<std::string> lines = NonEmptyLines(message);
    // Starts at 1 to pass over the headline. Trailers are told by their first words, not by where
    // they stand.
    for (size_t i = 1; i < lines.size(); ++i)
        if (!IsTrailer(lines[i])) out.push_back(lines[i]);
    return out;
}

std::string RecordBackupTrailer(const std::string& message) {
    for (const std::string& line : NonEmptyLines(message))
        if (line.rfind(kBackupTrailer, 0) == 0) return line.substr(std::strlen(kBackupTrailer));
    return {};
}

std::vector<std::string> UnacknowledgedKeys(const std::string& unacknowledged) {
    std::vector<std::string> keys;
    for (const std::string& line : NonEmptyLines(unacknowledged)) {
        std::string t = Trimmed(line);
        // The key is the first word of a line, so "LOG 60" gives "LOG". Order and repeats are kept
        // as they come.
        const size_t blank = t.find(' ');
        std::string key = blank == std::string::npos ? t : t.substr(0, blank);
        if (!key.empty()) keys.push_back(key);
    }
    return keys;
}

}  // namespace brennic
