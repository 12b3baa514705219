/*
 * Turns a configuration store into JSON and back through one walk, fields::Visit, which hands a
 * visitor the fields with their names. Writer builds the tree, Reader fills a store from one, and
 * ArrayShapes notes how long the arrays may be. Reading runs in stages: the size of the text, then
 * the parse watched by ParseBounds with the limits from ArrayShapes, then types and ranges in
 * Reader. Reader and ParseBounds report trouble by throwing a Fault, which SnapshotFromJson turns
 * into its result text. The store is replaced only after the last stage has passed.
 */
#include "core/model/Snapshot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

#include "core/model/StoreFields.h"
#include "core/util/Text.h"

namespace brennic {

namespace {

using nlohmann::json;

// Shortest text that reads back as the same float, so 0.1f is written as 0.1. JSON has
// no infinity or NaN, yet a setup file can carry a number too large for a float: those
// are written as the texts "inf", "-inf" and "nan" so that nothing is lost.
json FloatForJson(float f) {
    if (std::isnan(f)) return "nan";
    if (std::isinf(f)) return f > 0 ? "inf" : "-inf";
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, f);
    // The digits go into the tree as the number they spell. A float widened straight to double
    // would print 0.1f as 0.10000000149011612. to_chars writes no terminating zero, so the length
    // comes from res.ptr.
    return ReadReal(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
}

// One Writer builds one JSON object. A nested record or table row gets a Writer of its own, whose
// finished node is moved into the parent's. The fields arrive as non-const references because the
// walk is shared with Reader; nothing here writes to them.
class Writer {
public:
    json node = json::object();

    // A flag goes out as its number, not as true or false; Reader takes either form.
    void operator()(const char* name, fields::Flag f) { node[name] = f.value; }
    void operator()(const char* name, int32_t& v) { node[name] = v; }
    void operator()(const char* name, uint32_t& v) { node[name] = v; }
    void operator()(const char* name, uint8_t& v) { node[name] = v; }
    void operator()(const char* name, float& v) { node[name] = FloatForJson(v); }
    void operator()(const char* name, std::wstring& v) { node[name] = WideToUtf8(v); }
    void operator()(const char* name, std::vector<std::wstring>& v) {
        json a = json::array();
        for (auto& t : v) a.push_back(WideToUtf8(t));
        node[name] = a;
    }
    template <size_t N>
    void operator()(const char* name, std::array<int32_t, N>& v) {
        node[name] = json(std::vector<int32_t>(v.begin(), v.end()));
    }
    template <size_t N>
    void operator()(const char* name, std::array<float, N>& v) {
        json a = json::array();
        for (float f : v) a.push_back(FloatForJson(f));
        node[name] = a;
    }
    template <size_t N>
    void operator()(const char* name, std::array<std::wstring, N>& v) {
        json a = json::array();
        for (auto& t : v) a.push_back(WideToUtf8(t));
        node[name] = a;
    }
    template <class R>
    void Record(const char* name, R& r) {
        Writer w;
        fields::Visit(r, w);
        node[name] = std::move(w.node);
    }
    template <class R, size_t N>
    void Table(const char* name, std::array<R, N>& t) {
        // Rows carry no index of their own: the position in the array is what ties a row to its
        // table entry. So unused rows are written too, and Reader insists on the full count.
        json a = json::array();
        for (auto& r : t) {
            Writer w;
            fields::Visit(r, w);
            a.push_back(std::move(w.node));
        }
        node[name] = std::move(a);
    }
};

// Carries a finished message for the caller, since SnapshotFromJson returns what() as it is. It is
// no json::exception, so it needs its own catch.
struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The counterpart of Writer: looks up each field by name in one JSON object and overwrites the
// field only if the key is there. It keeps a reference to the node, so the parsed tree must
// outlive it. `path` is the place of that object and serves the messages alone.
class Reader {
public:
    Reader(const json& n, std::string p) : node(n), path(std::move(p)) {}

    void operator()(const char* name, fields::Flag f) {
        if (const json* v = Find(name)) {
            // Both true and 1 set the flag to 1. Anything else goes through Integer, so 2, 1.0 and
            // the text "1" are faults.
            if (v->is_boolean())
                f.value = v->get<bool>() ? 1 : 0;
            else
                f.value = static_cast<int32_t>(Integer(*v, name, 0, 1, "0 or 1"));
        }
    }
    void operator()(const char* name, int32_t& out) {
        // The range is checked on 64 bits before the cast, so the narrowing cannot change the
        // value.
        if (const json* v = Find(name))
            out = static_cast<int32_t>(Integer(*v, name, INT32_MIN, INT32_MAX, "a 32-bit integer"));
    }
    void operator()(const char* name, uint32_t& out) {
        if (const json* v = Find(name))
            out = static_cast<uint32_t>(Integer(*v, name, 0, UINT32_MAX, "an unsigned 32-bit integer"));
    }
    void operator()(const char* name, uint8_t& out) {
        if (const json* v = Find(name))
            out = static_cast<uint8_t>(Integer(*v, name, 0, 255, "an integer 0..255"));
    }
    void operator()(const char* name, float& out) {
        if (const json* v = Find(name)) out = Real(*v, name);
    }
    void operator()(const char* name, std::wstring& out) {
        if (const json* v = Find(name)) out = Text(*v, name);
    }
    // The one list of any length: the serial devices, kMaxSerialDevices paths at most.
    void operator()(const char* name, std::vector<std::wstring>& out) {
        if (const json* v = Find(name)) {
            if (!v->is_array()) Fail(name, "must be an array of texts");
            // There is no check of the count here: ParseBounds has already held the array at
            // PcLink.SerialDevices to kMaxSerialDevices while parsing. The length of a path is
            // measured after conversion, in wide characters.
            std::vector<std::wstring> tmp;
            tmp.reserve(v->size());
            for (size_t i = 0; i < v->size(); ++i) {
                tmp.push_back(Text((*v)[i], Index(name, i)));
                if (tmp.back().size() > kMaxSerialDevicePath)
                    Fail(Index(name, i),
                         "is longer than " + std::to_string(kMaxSerialDevicePath) + " characters");
            }
            // Replaces the whole list, so an empty array clears it, while a missing key leaves the
            // old devices in place.
            out = std::move(tmp);
        }
    }
    // Entries are written straight into the field, so a fault at entry 3 leaves entries 0 to 2
    // changed. That does no harm because SnapshotFromJson reads into a copy and drops it on a
    // fault. Element types other than text and float are read as 32-bit integers.
    template <class T, size_t N>
    void operator()(const char* name, std::array<T, N>& out) {
        if (const json* v = Find(name)) {
            Length(*v, name, N);
            for (size_t i = 0; i < N; ++i) {
                std::string at = Index(name, i);
                const json& e = (*v)[i];
                if constexpr (std::is_same_v<T, std::wstring>)
                    out[i] = Text(e, at);
                else if constexpr (std::is_same_v<T, float>)
                    out[i] = Real(e, at);
                else
                    out[i] = static_cast<T>(Integer(e, at, INT32_MIN, INT32_MAX, "a 32-bit integer"));
            }
        }
    }
    template <class R>
    void Record(const char* name, R& r) {
        if (const json* v = Find(name)) {
            if (!v->is_object()) Fail(name, "must be an object");
            // The sub-reader carries the longer path, so a fault inside the clock names
            // "SystemSettings.LoggerClock" before the field.
            Reader sub(*v, Join(name));
            fields::Visit(r, sub);
        }
    }
    template <class R, size_t N>
    void Table(const char* name, std::array<R, N>& t) {
        if (const json* v = Find(name)) {
            Length(*v, name, N);
            for (size_t i = 0; i < N; ++i) {
                // Row and field names add up to the full place: at row 3 of WarningRule the
                // sub-reader's path is "WarningRule[3]", and a bad second recipient is reported as
                // "WarningRule[3].Recipients[1]".
                std::string at = Index(name, i);
                if (!(*v)[i].is_object()) Fail(at, "must be an object");
                Reader sub((*v)[i], Join(at));
                fields::Visit(t[i], sub);
            }
        }
    }

private:
    const json& node;
    std::string path;

    // Null means the key is absent, which callers take as "keep the value". A key present with a
    // JSON null is found, and then fails the type check of its field.
    const json* Find(const char* name) const {
        auto it = node.find(name);
        return it == node.end() ? nullptr : &*it;
    }
    std::string Join(const std::string& name) const { return path.empty() ? name : path + "." + name; }
    std::string Index(const std::string& name, size_t i) const {
        return name + "[" + std::to_string(i) + "]";
    }
    // Throws rather than returns, which is why Integer can end with this call and give no value.
    [[noreturn]] void Fail(const std::string& name, const std::string& why) const {
        throw Fault(Join(name) + " " + why);
    }
    // ParseBounds stops only arrays that are too long; this also refuses one that is too short,
    // which would leave the last rows with values from another configuration.
    void Length(const json& v, const std::string& name, size_t n) const {
        if (!v.is_array()) Fail(name, "must be an array of " + std::to_string(n) + " entries");
        if (v.size() != n)
            Fail(name, "must have " + std::to_string(n) + " entries, not " + std::to_string(v.size()));
    }
    int64_t Integer(const json& v, const std::string& name, int64_t lo, int64_t hi, const char* what) const {
        // The library stores a non-negative integer as unsigned and also calls it an integer, so
        // this test has to come first. Comparing as unsigned keeps a value above INT64_MAX from
        // turning negative. `lo` needs no check here because no caller passes one above 0. A
        // number written with a fraction, even 1.0, matches neither branch and is refused.
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            if (u <= static_cast<uint64_t>(hi)) return static_cast<int64_t>(u);
        } else if (v.is_number_integer()) {
            auto i = v.get<int64_t>();
            if (i >= lo && i <= hi) return i;
        }
        Fail(name, std::string("must be ") + what);
    }
    float Real(const json& v, const std::string& name) const {
        // Only the three words FloatForJson writes are taken as text; "1.5" in quotes falls
        // through to the fault below.
        if (v.is_string()) {
            const auto& t = v.get_ref<const std::string&>();
            if (t == "inf") return std::numeric_limits<float>::infinity();
            if (t == "-inf") return -std::numeric_limits<float>::infinity();
            if (t == "nan") return std::numeric_limits<float>::quiet_NaN();
        }
        if (!v.is_number()) Fail(name, "must be a number");
        double d = v.get<double>();
        // Up to half a step beyond the largest float still rounds to it.
        const double largest = std::numeric_limits<float>::max();
        // The largest float is 2^128 - 2^104 and the step between floats there is 2^104, so half a
        // step is 2^103.
        const double limit = largest + std::ldexp(1.0, 103);
        if (!(std::fabs(d) < limit)) Fail(name, "is out of the range of a 32-bit float");
        // Needed for the largest float itself: its shortest text, 3.4028235e+38, is slightly above
        // it when read as a double. Without this step the cast would be given a value beyond the
        // range of a float.
        if (std::fabs(d) > largest) return static_cast<float>(d > 0 ? largest : -largest);
        return static_cast<float>(d);
    }
    std::wstring Text(const json& v, const std::string& name) const {
        if (!v.is_string()) Fail(name, "must be a text");
        return Utf8ToWide(v.get_ref<const std::string&>());
    }
};

// Where a snapshot holds an array, by the path of its keys with "[]" for a table's
// entries ("PcLink.SerialDevices", "WarningRule[].Recipients"), and how many entries it
// has at most. Read from the walk over the store, so a new table needs no list of its own.
class ArrayShapes {
public:
    std::string prefix;
    std::map<std::string, size_t>& arrays;

    void operator()(const char*, fields::Flag) {}
    // Takes the fields that are no arrays and notes nothing. The overloads for vectors and
    // std::array are the closer match, so arrays do not end up here.
    template <class T>
    void operator()(const char*, T&) {}
    void operator()(const char* name, std::vector<std::wstring>&) {
        arrays[prefix + name] = kMaxSerialDevices;
    }
    template <class T, size_t N>
    void operator()(const char* name, std::array<T, N>&) {
        arrays[prefix + name] = N;
    }
    template <class R>
    void Record(const char* name, R& r) {
        ArrayShapes sub{prefix + name + ".", arrays};
        fields::Visit(r, sub);
    }
    template <class R, size_t N>
    void Table(const char* name, std::array<R, N>& t) {
        // Notes the table itself and then walks its first row only, since the rows share one type.
        // WarningRule thus gives "WarningRule" and, from inside the row,
        // "WarningRule[].Recipients".
        arrays[prefix + name] = N;
        ArrayShapes sub{prefix + name + "[].", arrays};
        fields::Visit(t[0], sub);
    }
};

// The array limits by place, and the largest of them for places the store does not know.
struct SnapshotArrays {
    std::map<std::string, size_t> byPlace;
    size_t largest = 0;

    static const SnapshotArrays& Get() {
        // Worked out on first use and kept for the rest of the process; the language makes the
        // initialization of a local static safe between threads. The store made for the walk lives
        // on the heap and is dropped afterwards, as only its shape counts.
        static const SnapshotArrays arrays = [] {
            SnapshotArrays out;
            auto store = std::make_unique<ConfigurationStore>();
            ArrayShapes walk{"", out.byPlace};
            fields::Visit(*store, walk);
            for (const auto& [place, entries] : out.byPlace) out.largest = std::max(out.largest, entries);
            return out;
        }();
        return arrays;
    }
    // An unknown place gets a limit instead of a fault because Reader ignores unknown keys, and an
    // array under such a key must still parse.
    size_t Limit(const std::string& place) const {
        const auto it = byPlace.find(place);
        return it != byPlace.end() ? it->second : largest;
    }
};

// A snapshot nests a table's record's array at most (root, table, record, array); the
// rest is room for keys a later version may add.
constexpr size_t kMaxSnapshotDepth = 8;
// A full snapshot holds some ten thousand values.
constexpr size_t kMaxSnapshotValues = 1 << 17;

// Watches the parse as it goes and stops it (with a Fault) before it keeps what no
// snapshot holds: an array longer than its table (one at a place the store has no
// table takes the largest table's length), nesting deeper than kMaxSnapshotDepth, more
// than kMaxSnapshotValues values. The text is at most kMaxSnapshotBytes already, so what
// the parse keeps stays within a few megabytes.
class ParseBounds {
public:
    // Called by the parser at each event. Returning true keeps the value; a refusal is a throw,
    // which ends the whole parse. The counters belong to one parse, so a new object is needed for
    // each.
    bool operator()(int, json::parse_event_t event, json& parsed) {
        using Event = json::parse_event_t;
        switch (event) {
            case Event::object_start:
            case Event::array_start:
                // Counts the new container as an entry of the array around it, so this must come
                // before the push, when that array is still the innermost level. ChildPattern
                // relies on the same order.
                Count();
                if (m_levels.size() >= kMaxSnapshotDepth)
                    throw Fault("not a valid snapshot: nested deeper than " +
                                std::to_string(kMaxSnapshotDepth) + " levels");
                m_levels.push_back({event == Event::array_start, 0, {}, ChildPattern(), 0});
                // Only arrays get a limit; an object's stays 0 and is never looked at, since Count
                // returns early for objects.
                if (m_levels.back().array)
                    m_levels.back().limit = SnapshotArrays::Get().Limit(m_levels.back().pattern);
                break;
            case Event::key:
                // Remembered until the next key, because the value that follows does not say what
                // it is called.
                if (!m_levels.empty() && parsed.is_string()) m_levels.back().key = parsed.get<std::string>();
                break;
            case Event::value:
                Count();
                break;
            case Event::object_end:
            case Event::array_end:
                if (!m_levels.empty()) m_levels.pop_back();
                break;
        }
        return true;
    }

private:
    struct Level {
        bool array;
        size_t entries;
        std::string key;      // an object's key being read
        std::string pattern;  // its place, "[]" for every index
        size_t limit;         // an array's most entries
    };

    // A value or a container begins inside the innermost level.
    void Count() {
        if (++m_values > kMaxSnapshotValues)
            throw Fault("not a valid snapshot: more than " + std::to_string(kMaxSnapshotValues) + " values");
        if (m_levels.empty() || !m_levels.back().array) return;
        Level& level = m_levels.back();
        // Counts before comparing: with a limit of 16 the Fault comes as the seventeenth entry
        // begins.
        if (++level.entries > level.limit)
            throw Fault(Path() + " has more than " + std::to_string(level.limit) + " entries");
    }
    // Where a container about to open will stand. In the array "WarningRule" a row becomes
    // "WarningRule[]", and its key Recipients then gives "WarningRule[].Recipients". These strings
    // must match the ones ArrayShapes builds, or the array falls back to the largest limit.
    std::string ChildPattern() const {
        if (m_levels.empty()) return {};
        const Level& parent = m_levels.back();
        if (parent.array) return parent.pattern + "[]";
        return parent.pattern.empty() ? parent.key : parent.pattern + "." + parent.key;
    }
    // The innermost array's place as the reader names fields: "OutputChannel[3].Alias".
    std::string Path() const {
        std::string path;
        // Leaves out the last level, the array at fault, because its name is the key held by the
        // level around it. `entries` already includes the entry being read, hence the minus one:
        // four rows begun means index 3.
        for (size_t i = 0; i + 1 < m_levels.size(); ++i) {
            const Level& level = m_levels[i];
            if (level.array) {
                path += "[" + std::to_string(level.entries - 1) + "]";
            } else {
                path += (path.empty() ? "" : ".") + level.key;
            }
        }
        return path.empty() ? "the top level" : path;
    }

    std::vector<Level> m_levels;
    size_t m_values = 0;
};

}  // namespace

json SnapshotTree(const ConfigurationStore& store) {
    Writer w;
    fields::Visit(const_cast<ConfigurationStore&>(store), w);  // the writer only reads
    // w.node is a member, so without the move the return would copy the whole tree.
    return std::move(w.node);
}

std::string SnapshotToJson(const ConfigurationStore& store) { return SnapshotTree(store).dump(2) + "\n"; }

std::string SnapshotSizeFault(size_t bytes) {
    if (bytes <= kMaxSnapshotBytes) return {};
    return "not a valid snapshot: larger than " + std::to_string(kMaxSnapshotBytes / (1024 * 1024)) + " MB";
}

std::string SnapshotFromJson(const std::string& text, ConfigurationStore& store) {
    // The size is checked before anything is parsed, as the parse is what costs memory.
    if (std::string fault = SnapshotSizeFault(text.size()); !fault.empty()) return fault;
    json root;
    try {
        root = json::parse(text, ParseBounds());
    } catch (const json::exception& e) {  // also numbers beyond any double
        return std::string("not a valid snapshot: ") + e.what();
    } catch (const Fault& f) {
        return f.what();
    }
    if (!root.is_object()) return "not a valid snapshot: the top level must be an object";
    // Starting from the current store is what lets missing keys keep their values; working on a
    // copy is what leaves `store` untouched when a fault comes halfway.
    ConfigurationStore copy = store;
    try {
        Reader r(root, "");
        fields::Visit(copy, r);
    } catch (const Fault& f) {
        return f.what();
    }
    store = std::move(copy);
    return {};
}

}  // namespace brennic
