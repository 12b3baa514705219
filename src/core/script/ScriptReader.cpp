#include "script/ScriptReader.h"

#include "model/FieldCodec.h"
#include "util/Text.h"

namespace brennic::script {

namespace {

using fields::KeyedField;

// The channel index of the current call. It survives from one line to the next within
// one reply; a line that names no valid channel makes its tokens change nothing.
struct ChannelCursor {
    int index = 0;
    bool valid = false;

    void Set(const std::wstring& value, int tableSize) {
        bool found = false;
        int32_t n = ReadInt(value, &found);
        valid = found && n >= 1 && n <= tableSize;
        index = valid ? n - 1 : 0;
    }
};

// Splits a channel line into its tokens and hands each token's letter and value to
// `apply`. Returns the last token, which is what is left of the line.
template <class Apply>
std::wstring ForEachToken(const std::wstring& text, Apply&& apply) {
    std::wstring_view line(text);
    for (;;) {
        auto comma = line.find(L',');
        const bool last = comma == std::wstring_view::npos;
        std::wstring_view token = last ? line : line.substr(0, comma);
        if (!token.empty()) apply(token[0], TrimLeftSet(token.substr(1), L" ="));
        if (last) return std::wstring(line);
        line = line.substr(comma + 1);
        while (!line.empty() && (line[0] == L' ' || (line[0] >= 9 && line[0] <= 13))) line.remove_prefix(1);
    }
}

// One kind of channel line: its letter, and the table its tokens write into.
template <class R, size_t N>
void ReadChannelLine(std::wstring& line, wchar_t kind, std::array<R, N>& table, ChannelCursor& cursor) {
    line = ForEachToken(line, [&](wchar_t letter, const std::wstring& value) {
        if (letter == kind) return cursor.Set(value, static_cast<int>(N));
        if (cursor.valid) fields::ReadToken(table[static_cast<size_t>(cursor.index)], letter, value);
    });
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
};

const std::vector<KeyEntry>& KeyEntries() {
    static const std::vector<KeyEntry> entries = [] {
        std::vector<KeyEntry> out;
        for (std::wstring_view key : kKeyPrecedence) out.push_back({key, fields::FindKey(key)});
        return out;
    }();
    return entries;
}

// Whether "name " stands anywhere in the line. Every line of a file or reply is tried
// against every key, so this must not build a string per try.
bool HasKeyFollowedBySpace(std::wstring_view line, std::wstring_view name) {
    for (size_t at = line.find(name); at != std::wstring_view::npos; at = line.find(name, at + 1))
        if (at + name.size() < line.size() && line[at + name.size()] == L' ') return true;
    return false;
}

void ApplyKey(ConfigurationStore& s, const std::wstring& line) {
    // No key is shorter than two letters and every key is followed by a blank.
    if (line.size() < 3 || line.find(L' ') == std::wstring::npos) return;
    for (const KeyEntry& entry : KeyEntries()) {
        if (!HasKeyFollowedBySpace(line, entry.key)) continue;
        if (!entry.field) return;
        // The value is taken from the start of the line, as long as the key is.
        const size_t n = entry.key.size();
        fields::ReadKeyLine(s, *entry.field, TrimLeft(line.size() > n ? std::wstring_view(line).substr(n) : L""),
                            line);
        return;
    }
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
        line.clear();
        for (size_t i = pos; i < cr; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c >= 31 && c <= 127) line.push_back(static_cast<wchar_t>(c));
        }
        pos = cr + 1;

        // Each test looks at what is left of the line after the earlier ones.
        if (!line.empty() && line[0] == L'a') ReadChannelLine(line, L'a', store.Analog, cursor);
        if (!line.empty() && line[0] == L'd') ReadChannelLine(line, L'd', store.Digital, cursor);
        if (!line.empty() && line[0] == L'i') ReadChannelLine(line, L'i', store.Internal, cursor);
        if (!line.empty() && line[0] == L's') ReadChannelLine(line, L's', store.Serial, cursor);
        if (!line.empty() && line[0] == L'o') ReadChannelLine(line, L'o', store.Output, cursor);
        if (!line.empty() && line[0] == L'e') ReadChannelLine(line, L'e', store.Warning, cursor);
        if (!line.empty() && line[0] == L'p') {
            std::wstring rest = line;
            ReadChannelLine(rest, L'p', store.Polynomial, cursor);
        } else {
            ApplyKey(store, line);
        }
    }
}

}  // namespace brennic::script
