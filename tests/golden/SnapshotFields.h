#pragma once

// A snapshot pinned by what sets it apart from another snapshot (the defaults', or the one
// it was made from): one line per differing field,
//
//     AnalogChannel[3].Poly = "P4"
//     SystemSettings.Vref = 1.5
//
// The path walks the JSON (a record's keys by name, a table's or list's entries by index),
// the value is the field's JSON as the snapshot has it, and the lines come in the order of
// the field table, which is the order of the setup file and of `brennicsetup-cli diff`.
// "(absent)" stands for a key or entry the snapshot does not have; "{}" or "[]" for a
// record or table the other snapshot does not have (its fields follow).
//
// The lines and the other snapshot give back the pinned snapshot whole, so a check against
// them misses nothing a check of the whole file would catch: fields are compared first,
// so that a fault is named by its field and both values, then the text byte for byte.

#include <algorithm>
#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "../support/Golden.h"
#include "core/model/ConfigurationStore.h"
#include "core/model/StoreFields.h"

namespace golden {

using nlohmann::json;

inline constexpr const char* kAbsent = "(absent)";

struct FieldLine {
    std::string path;
    std::string value;  // in the snapshot, as compact JSON, or (absent)
    std::string other;  // the same in the snapshot it is set against
};

// The field table's order of the keys of every record, by the record's path without
// indexes ("" for the top, "AnalogChannel", "SystemSettings.LoggerClock").
class KeyOrder {
public:
    using Map = std::map<std::string, std::vector<std::string>>;
    KeyOrder(Map& map, std::string shape) : m_map(map), m_shape(std::move(shape)) {}

    template <class T>
    void operator()(const char* name, T&) {
        Add(name);
    }
    void operator()(const char* name, brennic::fields::Flag) { Add(name); }
    template <class R>
    void Record(const char* name, R& r) {
        Add(name);
        KeyOrder sub(m_map, Join(name));
        brennic::fields::Visit(r, sub);
    }
    template <class R, size_t N>
    void Table(const char* name, std::array<R, N>& t) {
        Add(name);
        KeyOrder sub(m_map, Join(name));
        if constexpr (N > 0) brennic::fields::Visit(t[0], sub);
    }

private:
    void Add(const char* name) { m_map[m_shape].push_back(name); }
    std::string Join(const char* name) const { return m_shape.empty() ? name : m_shape + "." + name; }
    Map& m_map;
    std::string m_shape;
};

inline const KeyOrder::Map& FieldOrder() {
    static const KeyOrder::Map map = [] {
        KeyOrder::Map m;
        auto store = std::make_unique<brennic::ConfigurationStore>();
        KeyOrder order(m, "");
        brennic::fields::Visit(*store, order);
        return m;
    }();
    return map;
}

inline std::string Dump(const json* v) {
    return v ? v->dump() : kAbsent;
}

inline std::string JoinKey(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

// The keys of the records `a` and `b` (either may be null): the field table's first, then
// any it does not name, sorted.
inline std::vector<std::string> KeysInFieldOrder(const json* a, const json* b, const std::string& shape) {
    auto has = [&](const std::string& key) { return (a && a->contains(key)) || (b && b->contains(key)); };
    std::vector<std::string> keys;
    if (auto known = FieldOrder().find(shape); known != FieldOrder().end())
        for (const auto& key : known->second)
            if (has(key)) keys.push_back(key);
    std::set<std::string> rest;
    for (const json* record : {a, b})
        if (record)
            for (const auto& item : record->items())
                if (std::find(keys.begin(), keys.end(), item.key()) == keys.end()) rest.insert(item.key());
    keys.insert(keys.end(), rest.begin(), rest.end());
    return keys;
}

// Appends a line for every field where `value` differs from `other`; either may be null
// (not there).
inline void Walk(const json* other, const json* value, const std::string& path, const std::string& shape,
                 std::vector<FieldLine>& out) {
    if (!value) {
        if (other) out.push_back({path, kAbsent, Dump(other)});
        return;
    }
    if (value->is_object() || value->is_array()) {
        if (!other || other->type() != value->type()) {
            out.push_back({path, value->is_object() ? "{}" : "[]", Dump(other)});
            other = nullptr;
        }
        if (value->is_object()) {
            for (const auto& key : KeysInFieldOrder(other, value, shape)) {
                auto child = [&](const json* record) -> const json* {
                    if (!record) return nullptr;
                    auto it = record->find(key);
                    return it == record->end() ? nullptr : &*it;
                };
                Walk(child(other), child(value), JoinKey(path, key), JoinKey(shape, key), out);
            }
        } else {
            const size_t count = std::max(other ? other->size() : 0, value->size());
            for (size_t i = 0; i < count; ++i)
                Walk(other && i < other->size() ? &(*other)[i] : nullptr,
                     i < value->size() ? &(*value)[i] : nullptr, path + "[" + std::to_string(i) + "]", shape,
                     out);
        }
        return;
    }
    // By text, so that 1, 1.0 and "1" differ as they do in the file.
    if (Dump(other) != Dump(value)) out.push_back({path, Dump(value), Dump(other)});
}

// The fields of `value` unlike `other`, in the field table's order.
inline std::vector<FieldLine> Differences(const json& other, const json& value) {
    std::vector<FieldLine> lines;
    Walk(&other, &value, "", "", lines);
    return lines;
}

inline std::string LinesText(const std::vector<FieldLine>& lines) {
    std::string text;
    for (const auto& line : lines) text += line.path + " = " + line.value + "\n";
    return text;
}

// Sets the field at `path` (as the lines write it) to `value`, making what is missing on
// the way. False for a path or value that cannot be read.
inline bool SetField(json& root, const std::string& path, const std::string& value) {
    json* node = &root;
    json* parent = nullptr;
    std::string key;
    size_t index = 0;
    bool inTable = false;
    for (size_t pos = 0; pos < path.size();) {
        parent = node;
        if (path[pos] == '[') {
            const size_t end = path.find(']', pos);
            if (end == std::string::npos) return false;
            try {
                index = std::stoul(path.substr(pos + 1, end - pos - 1));
            } catch (const std::exception&) {
                return false;
            }
            inTable = true;
            pos = end + 1;
            if (!node->is_array()) *node = json::array();
            if (node->size() <= index) {
                if (value == kAbsent) return true;  // nothing there to take away
                while (node->size() <= index) node->push_back(nullptr);
            }
            node = &(*node)[index];
        } else {
            if (path[pos] == '.') ++pos;
            const size_t end = std::min(path.find_first_of(".[", pos), path.size());
            key = path.substr(pos, end - pos);
            if (key.empty()) return false;
            inTable = false;
            pos = end;
            if (!node->is_object()) *node = json::object();
            node = &(*node)[key];
        }
    }
    if (!parent) return false;
    if (value == kAbsent) {
        // Entries are absent from the end of a shorter list on, so the first one cuts it.
        if (inTable)
            parent->erase(parent->begin() + static_cast<std::ptrdiff_t>(index), parent->end());
        else
            parent->erase(key);
        return true;
    }
    json parsed = json::parse(value, nullptr, false);
    if (parsed.is_discarded()) return false;
    *node = std::move(parsed);
    return true;
}

// The lines of a pinned text: "path = value", skipping empty lines and # comments.
// Unreadable lines are left in `bad`.
inline std::vector<std::pair<std::string, std::string>> ReadLines(const std::string& text,
                                                                  std::vector<std::string>& bad) {
    std::vector<std::pair<std::string, std::string>> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        const size_t eq = line.find(" = ");
        if (eq == std::string::npos)
            bad.push_back(line);
        else
            lines.emplace_back(line.substr(0, eq), line.substr(eq + 3));
    }
    return lines;
}

inline bool ParseJson(const std::string& text, json& out) {
    out = json::parse(text, nullptr, false);
    return !out.is_discarded();
}

// The snapshot the lines pin: `other` with the lines applied. Unreadable lines are named
// in `bad`.
inline json Pinned(const json& other, const std::string& linesText, std::vector<std::string>& bad) {
    json pinned = other;
    for (const auto& [path, value] : ReadLines(linesText, bad))
        if (!SetField(pinned, path, value)) bad.push_back(path + " = " + value);
    return pinned;
}

// The fields of `differing` (set against the golden snapshot), each with its path and
// both values.
inline std::string FieldMessages(const std::vector<FieldLine>& differing) {
    constexpr size_t kShown = 24;
    std::ostringstream out;
    out << differing.size() << (differing.size() == 1 ? " field differs" : " fields differ") << ":\n";
    for (size_t i = 0; i < differing.size() && i < kShown; ++i)
        out << "  " << differing[i].path << ": golden " << differing[i].other << ", now "
            << differing[i].value << "\n";
    if (differing.size() > kShown) out << "  ... and " << differing.size() - kShown << " more\n";
    return out.str();
}

// Why the snapshot text `now` is not the one pinned as `other` with `linesText`, or "":
// each differing field with its path and both values, else the first differing lines of
// the text. A golden value no line pinned is the other snapshot's, named `otherName`
// (when that snapshot changed, a store that kept its old value shows here).
inline std::string SnapshotMismatch(const std::string& otherText, const std::string& linesText,
                                    const std::string& now, const std::string& otherName = {}) {
    json other, value;
    if (!ParseJson(otherText, other)) return "the snapshot it is set against is no JSON";
    if (!ParseJson(now, value)) return "no snapshot now (not JSON):\n" + now.substr(0, 400);
    std::vector<std::string> bad;
    const json pinned = Pinned(other, linesText, bad);
    std::string unreadable;
    for (const auto& line : bad) unreadable += "  unreadable pinned line: " + line + "\n";
    auto differing = Differences(pinned, value);
    if (!otherName.empty()) {
        std::set<std::string> pinnedPaths;
        for (const auto& line : ReadLines(linesText, bad)) pinnedPaths.insert(line.first);
        for (auto& line : differing)
            if (!pinnedPaths.count(line.path)) line.other += " (no line: as " + otherName + ")";
    }
    if (!differing.empty()) return FieldMessages(differing) + unreadable;
    if (!bad.empty()) return unreadable;
    // The same fields: only the writing can differ (escapes, spacing, number forms).
    const std::string pinnedText = pinned.dump(2) + "\n";
    if (pinnedText != now)
        return "the fields agree but the text differs:\n" + testsupport::GoldenDiff(pinnedText, now);
    return {};
}

// Checks the snapshot text `now` against the golden file `name`, a whole snapshot, field
// by field and then byte for byte; rewrites the file when updating.
inline void ExpectWholeSnapshot(const std::string& name, const std::string& now) {
    std::string golden;
    if (!testsupport::GoldenToCompare(name, now, golden)) return;
    const std::string why = SnapshotMismatch(golden, "", now);
    EXPECT_TRUE(why.empty()) << testsupport::GoldenPath(name) << ": " << why
                             << "If the change is intended, rerun with BRENNIC_UPDATE_GOLDEN=1.";
}

// Checks the snapshot text `now` against the golden file `name`, which holds its fields
// unlike `otherText` (named `otherName`) under the comment `about`; rewrites the file when
// updating.
inline void ExpectSnapshotFields(const std::string& name, const std::string& about,
                                 const std::string& otherText, const std::string& otherName,
                                 const std::string& now) {
    json other, value;
    ASSERT_TRUE(ParseJson(otherText, other)) << name << ": the snapshot it is set against is no JSON";
    ASSERT_TRUE(ParseJson(now, value)) << name << ": no snapshot now (not JSON)";
    const std::string text = about + LinesText(Differences(other, value));
    std::string golden;
    if (!testsupport::GoldenToCompare(name, text, golden)) return;
    const std::string why = SnapshotMismatch(otherText, golden, now, otherName);
    EXPECT_TRUE(why.empty()) << testsupport::GoldenPath(name) << ": " << why
                             << "If the change is intended, rerun with BRENNIC_UPDATE_GOLDEN=1.";
    // Same snapshot: the file must still read as it would be written now.
    if (why.empty()) {
        EXPECT_TRUE(golden == text) << testsupport::GoldenPath(name)
                                    << " pins the right fields but not as written now (order, comment):\n"
                                    << testsupport::GoldenDiff(golden, text)
                                    << "BRENNIC_UPDATE_GOLDEN=1 writes it afresh.";
    }
}

}  // namespace golden
