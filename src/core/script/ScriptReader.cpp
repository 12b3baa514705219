#include "core/script/ScriptReader.h"

#include <cstring>

#include "core/model/FieldCodec.h"
#include "core/util/NoCoverage.h"
#include "core/util/Text.h"

namespace brennic::script {

namespace {

using fields::KeyedField;

bool IsSpace(wchar_t c) { return c == L' ' || (c >= 9 && c <= 13); }

// The channel index of the current call. It survives from one line to the next within
// one reply; a line that names no valid channel makes its tokens change nothing.
struct ChannelCursor {
    int index = 0;
    bool valid = false;

    void Set(std::wstring_view value, int tableSize) {
        bool found = false;
        int32_t n = ReadInt(value, &found);
        valid = found && n >= 1 && n <= tableSize;
        index = valid ? n - 1 : 0;
    }
};

// Splits a channel line into its tokens and hands each token's letter and value to
// `apply`. Returns where the last token starts, which is what is left of the line.
template <class Apply>
size_t ForEachToken(std::wstring_view line, Apply&& apply) {
    size_t start = 0;
    for (;;) {
        const auto comma = line.find(L',', start);
        const bool last = comma == std::wstring_view::npos;
        std::wstring_view token = line.substr(start, last ? std::wstring_view::npos : comma - start);
        if (!token.empty()) {
            std::wstring_view value = token.substr(1);
            while (!value.empty() && (value[0] == L' ' || value[0] == L'=')) value.remove_prefix(1);
            apply(token[0], value);
        }
        if (last) return start;
        start = comma + 1;
        while (start < line.size() && IsSpace(line[start])) ++start;
    }
}

// One kind of channel line: its letter, and the table its tokens write into.
template <class R, size_t N>
void ReadChannelLine(std::wstring& line, wchar_t kind, std::array<R, N>& table, ChannelCursor& cursor) {
    const size_t rest = ForEachToken(line, [&](wchar_t letter, std::wstring_view value) {
        if (letter == kind) return cursor.Set(value, static_cast<int>(N));
        if (cursor.valid) fields::ReadToken(table[static_cast<size_t>(cursor.index)], letter, value);
    });
    line.erase(0, rest);
}

// A key may stand anywhere in the line, so the first key of this list that does wins:
// longer keys that contain shorter ones come first. "SystemOnTime" is read and dropped.
constexpr std::wstring_view kKeyPrecedence[] = {
    L"SN",           L"UserName",       L"Name",           L"MeasInterval", L"MeasDelay",      L"LogInterval",
    L"RepInterval",  L"Vref",           L"Serial1",        L"Serial2",      L"DataFormat",     L"DataFormat2",
    L"RS485Address", L"RS485",          L"DisplaySize",    L"ModemInterval", L"ModemOnTime",   L"ModemOnDuration",
    L"ModemPIN",     L"ModemNumber",    L"APN",            L"IP",           L"Password",       L"EmailFrom",
    L"EmailTo",      L"TimeServer",     L"TimeZone",       L"Ftp",          L"SystemOnTime",   L"Version",
    L"Time",         L"Date",           L"EWS",            L"SmsCenter",    L"SmsNumber",      L"IPConnect",
    L"IPConfig",     L"UserNameConfig", L"PasswordConfig", L"UserNameApn",  L"PasswordApn",    L"Latitude",
    L"Longitude",    L"Altitude",       L"PSLevel",        L"ReportFile",   L"ModemDebug",     L"IP2",
    L"UserName2",    L"Password2",      L"WmoId",          L"IPReport",     L"ReportServerType", L"NetworkType",
};

struct KeyEntry {
    std::wstring_view key;
    const KeyedField* field;  // nullptr: the key is known and ignored
    size_t rank;              // its place in the precedence list
};

// The keys by their last letter, each list in precedence order: a key followed by a
// blank ends just before that blank, so only the keys ending in the letter before a
// blank need a look.
struct KeyIndex {
    std::array<std::vector<KeyEntry>, 128> byLastLetter;

    KeyIndex() {
        size_t rank = 0;
        for (std::wstring_view key : kKeyPrecedence)
            byLastLetter[static_cast<size_t>(key.back())].push_back({key, fields::FindKey(key), rank++});
    }
};

bool IsPrintable(unsigned char c) { return static_cast<unsigned>(c - 31) <= 127 - 31; }

// Only printable single bytes stay in the line. The checked builds (sanitizers, fuzzing)
// pay per loop step and per address computed, so the bytes are tested and widened eight
// at a time; only a block holding a byte to drop goes byte by byte. A fuzzing build takes
// no coverage from this filter: which block held a byte to drop says nothing of which
// way the reading went, and tracing its tests cost a twentieth of every run.
BRENNIC_NO_COVERAGE
void KeepPrintable(std::wstring& line, std::string_view bytes) {
    // A byte is outside 31..127 when its top bit is set, or when adding 97 (which cannot
    // carry once no top bit is set) leaves the top bit clear.
    constexpr uint64_t kTopBits = 0x8080808080808080u;
    constexpr uint64_t kAdd97 = 0x6161616161616161u;
    const auto* from = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t n = bytes.size();
    line.resize(n);
    wchar_t* to = line.data();
    size_t kept = 0;
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        unsigned char eight[8];
        std::memcpy(eight, from + i, sizeof eight);
        uint64_t word;
        std::memcpy(&word, eight, sizeof word);
        if (((word | ~(word + kAdd97)) & kTopBits) == 0) {
            const wchar_t wide[8] = {eight[0], eight[1], eight[2], eight[3], eight[4], eight[5], eight[6], eight[7]};
            std::memcpy(to + kept, wide, sizeof wide);
            kept += 8;
            continue;
        }
        for (unsigned char c : eight)
            if (IsPrintable(c)) to[kept++] = static_cast<wchar_t>(c);
    }
    for (; i < n; ++i)
        if (IsPrintable(from[i])) to[kept++] = static_cast<wchar_t>(from[i]);
    line.resize(kept);
}

void ApplyKey(ConfigurationStore& s, const std::wstring& line) {
    static const KeyIndex index;
    const std::wstring_view text(line);
    const KeyEntry* best = nullptr;
    for (size_t blank = text.find(L' ', 1); blank != std::wstring_view::npos; blank = text.find(L' ', blank + 1)) {
        const wchar_t last = text[blank - 1];
        if (last <= 0 || last >= 128) continue;
        for (const KeyEntry& entry : index.byLastLetter[static_cast<size_t>(last)]) {
            if (best && entry.rank >= best->rank) break;
            const size_t n = entry.key.size();
            if (n <= blank && text.substr(blank - n, n) == entry.key) {
                best = &entry;
                break;
            }
        }
        if (best && best->rank == 0) break;
    }
    if (!best || !best->field) return;
    // The value is taken from the start of the line, as long as the key is.
    const size_t n = best->key.size();
    std::wstring_view value = text.size() > n ? text.substr(n) : std::wstring_view();
    while (!value.empty() && IsSpace(value[0])) value.remove_prefix(1);
    fields::ReadKeyLine(s, *best->field, value, text);
}

}  // namespace

void ParseScriptText(ConfigurationStore& store, std::string_view text) {
    auto zero = text.find('\0');
    if (zero != std::string_view::npos) text = text.substr(0, zero);

    ChannelCursor cursor;
    std::wstring line;
    size_t pos = 0;
    for (;;) {
        auto cr = text.find('\r', pos);
        if (cr == std::string_view::npos) break;  // text after the last CR is not processed
        KeepPrintable(line, text.substr(pos, cr - pos));
        pos = cr + 1;

        // Each test looks at what is left of the line after the earlier ones.
        if (!line.empty() && line[0] == L'a') ReadChannelLine(line, L'a', store.Analog, cursor);
        if (!line.empty() && line[0] == L'd') ReadChannelLine(line, L'd', store.Digital, cursor);
        if (!line.empty() && line[0] == L'i') ReadChannelLine(line, L'i', store.Internal, cursor);
        if (!line.empty() && line[0] == L's') ReadChannelLine(line, L's', store.Serial, cursor);
        if (!line.empty() && line[0] == L'o') ReadChannelLine(line, L'o', store.Output, cursor);
        if (!line.empty() && line[0] == L'e') ReadChannelLine(line, L'e', store.Warning, cursor);
        if (!line.empty() && line[0] == L'p') {
            ReadChannelLine(line, L'p', store.Polynomial, cursor);
        } else {
            ApplyKey(store, line);
        }
    }
}

void ParseDriverList(std::string_view reply, ConfigurationStore& store) {
    std::string text(reply);
    if (text.find("SerialDriver?\r\n") != std::string::npos) text = text.size() > 15 ? text.substr(15) : "";
    size_t entry = 0;
    size_t pos = 0;
    for (;;) {
        auto lf = text.find('\n', pos);
        if (lf == std::string::npos) break;  // the piece after the last LF is not a line
        std::string line = text.substr(pos, lf - pos);
        pos = lf + 1;
        if (line.size() <= 4) continue;
        if (entry >= store.SerialDriverTable.size()) break;  // a longer list is cut at the table
        auto& e = store.SerialDriverTable[entry++];
        auto c1 = line.find(',');
        auto c2 = c1 == std::string::npos ? std::string::npos : line.find(',', c1 + 1);
        e.Number = c1 == std::string::npos ? 0 : ReadInt(std::string_view(line).substr(0, c1));
        // Without a second comma there is nothing between the two: Kind 0.
        e.Kind = c2 == std::string::npos ? 0 : ReadInt(std::string_view(line).substr(c1 + 1, c2 - c1 - 1));
        e.Name.clear();
        if (c2 != std::string::npos) {
            auto cr = line.find('\r', c2 + 1);
            if (cr != std::string::npos) e.Name = WidenBytes(std::string_view(line).substr(c2 + 1, cr - c2 - 1));
        }
    }
}

}  // namespace brennic::script
