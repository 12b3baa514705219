#include "model/Snapshot.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "model/StoreFields.h"
#include "util/Text.h"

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
    return ReadReal(std::string_view(buf, static_cast<size_t>(res.ptr - buf)));
}

class Writer {
public:
    json node = json::object();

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
    template <size_t N> void operator()(const char* name, std::array<int32_t, N>& v) {
        node[name] = json(std::vector<int32_t>(v.begin(), v.end()));
    }
    template <size_t N> void operator()(const char* name, std::array<float, N>& v) {
        json a = json::array();
        for (float f : v) a.push_back(FloatForJson(f));
        node[name] = a;
    }
    template <size_t N> void operator()(const char* name, std::array<std::wstring, N>& v) {
        json a = json::array();
        for (auto& t : v) a.push_back(WideToUtf8(t));
        node[name] = a;
    }
    template <class R> void Record(const char* name, R& r) {
        Writer w;
        fields::Visit(r, w);
        node[name] = std::move(w.node);
    }
    template <class R, size_t N> void Table(const char* name, std::array<R, N>& t) {
        json a = json::array();
        for (auto& r : t) {
            Writer w;
            fields::Visit(r, w);
            a.push_back(std::move(w.node));
        }
        node[name] = std::move(a);
    }
};

struct Fault : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Reader {
public:
    Reader(const json& n, std::string p) : node(n), path(std::move(p)) {}

    void operator()(const char* name, fields::Flag f) {
        if (const json* v = Find(name)) {
            if (v->is_boolean()) f.value = v->get<bool>() ? 1 : 0;
            else f.value = static_cast<int32_t>(Integer(*v, name, 0, 1, "0 or 1"));
        }
    }
    void operator()(const char* name, int32_t& out) {
        if (const json* v = Find(name))
            out = static_cast<int32_t>(Integer(*v, name, INT32_MIN, INT32_MAX, "a 32-bit integer"));
    }
    void operator()(const char* name, uint32_t& out) {
        if (const json* v = Find(name))
            out = static_cast<uint32_t>(Integer(*v, name, 0, UINT32_MAX, "an unsigned 32-bit integer"));
    }
    void operator()(const char* name, uint8_t& out) {
        if (const json* v = Find(name)) out = static_cast<uint8_t>(Integer(*v, name, 0, 255, "an integer 0..255"));
    }
    void operator()(const char* name, float& out) {
        if (const json* v = Find(name)) out = Real(*v, name);
    }
    void operator()(const char* name, std::wstring& out) {
        if (const json* v = Find(name)) out = Text(*v, name);
    }
    void operator()(const char* name, std::vector<std::wstring>& out) {
        if (const json* v = Find(name)) {
            if (!v->is_array()) Fail(name, "must be an array of texts");
            std::vector<std::wstring> tmp;
            for (size_t i = 0; i < v->size(); ++i) tmp.push_back(Text((*v)[i], Index(name, i)));
            out = std::move(tmp);
        }
    }
    template <class T, size_t N> void operator()(const char* name, std::array<T, N>& out) {
        if (const json* v = Find(name)) {
            Length(*v, name, N);
            for (size_t i = 0; i < N; ++i) {
                std::string at = Index(name, i);
                const json& e = (*v)[i];
                if constexpr (std::is_same_v<T, std::wstring>) out[i] = Text(e, at);
                else if constexpr (std::is_same_v<T, float>) out[i] = Real(e, at);
                else out[i] = static_cast<T>(Integer(e, at, INT32_MIN, INT32_MAX, "a 32-bit integer"));
            }
        }
    }
    template <class R> void Record(const char* name, R& r) {
        if (const json* v = Find(name)) {
            if (!v->is_object()) Fail(name, "must be an object");
            Reader sub(*v, Join(name));
            fields::Visit(r, sub);
        }
    }
    template <class R, size_t N> void Table(const char* name, std::array<R, N>& t) {
        if (const json* v = Find(name)) {
            Length(*v, name, N);
            for (size_t i = 0; i < N; ++i) {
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

    const json* Find(const char* name) const {
        auto it = node.find(name);
        return it == node.end() ? nullptr : &*it;
    }
    std::string Join(const std::string& name) const { return path.empty() ? name : path + "." + name; }
    std::string Index(const std::string& name, size_t i) const { return name + "[" + std::to_string(i) + "]"; }
    [[noreturn]] void Fail(const std::string& name, const std::string& why) const {
        throw Fault(Join(name) + " " + why);
    }
    void Length(const json& v, const std::string& name, size_t n) const {
        if (!v.is_array()) Fail(name, "must be an array of " + std::to_string(n) + " entries");
        if (v.size() != n)
            Fail(name, "must have " + std::to_string(n) + " entries, not " + std::to_string(v.size()));
    }
    int64_t Integer(const json& v, const std::string& name, int64_t lo, int64_t hi, const char* what) const {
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
        const double limit = largest + std::ldexp(1.0, 103);
        if (!(std::fabs(d) < limit)) Fail(name, "is out of the range of a 32-bit float");
        if (std::fabs(d) > largest) return static_cast<float>(d > 0 ? largest : -largest);
        return static_cast<float>(d);
    }
    std::wstring Text(const json& v, const std::string& name) const {
        if (!v.is_string()) Fail(name, "must be a text");
        return Utf8ToWide(v.get_ref<const std::string&>());
    }
};

}  // namespace

std::string SnapshotToJson(const ConfigurationStore& store) {
    Writer w;
    fields::Visit(const_cast<ConfigurationStore&>(store), w);  // the writer only reads
    return w.node.dump(2) + "\n";
}

std::string SnapshotFromJson(const std::string& text, ConfigurationStore& store) {
    json root;
    try {
        root = json::parse(text);
    } catch (const json::exception& e) {  // also numbers beyond any double
        return std::string("not a valid snapshot: ") + e.what();
    }
    if (!root.is_object()) return "not a valid snapshot: the top level must be an object";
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
