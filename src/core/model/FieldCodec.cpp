#include "model/FieldCodec.h"

#include <cstring>
#include <type_traits>

#include "util/Text.h"

namespace brennic::fields {

namespace {

std::wstring_view DropFirst(std::wstring_view text, size_t count) {
    return text.size() > count ? text.substr(count) : std::wstring_view();
}

// As TrimLeft, without a copy of its own.
std::wstring_view WithoutLeadingBlanks(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || (text[i] >= 9 && text[i] <= 13))) ++i;
    return text.substr(i);
}

std::wstring_view TrimRight(std::wstring_view text, std::wstring_view set) {
    while (!text.empty() && set.find(text.back()) != std::wstring_view::npos) text.remove_suffix(1);
    return text;
}

// Trims what the logger prints after a number: the unit's letters and, unless the field
// is Measured, the blank before them.
std::wstring_view WithoutUnit(const FieldInfo& f, std::wstring_view v) {
    if (!f.unit) return v;
    v = TrimRight(v, f.unit);
    if (f.codec == Codec::Measured) return v;
    // The set is " " plus the unit's letters: blanks and letters may come in any order.
    for (;;) {
        std::wstring_view before = v;
        v = TrimRight(TrimRight(v, L" "), f.unit);
        if (v.size() == before.size()) return v;
    }
}

// "1:2:3" style pieces: the text before the separator, and what follows it. Without a
// separator the piece is empty and the whole text stays.
std::wstring_view TakePiece(std::wstring_view& rest, wchar_t sep) {
    auto pos = rest.find(sep);
    if (pos == std::wstring_view::npos) return {};
    std::wstring_view piece = rest.substr(0, pos);
    rest = rest.substr(pos + 1);
    return piece;
}

// The logger's clock lines: three pieces, the last one taking what is left.
void ReadThree(std::wstring_view v, wchar_t sep, std::wstring& a, std::wstring& b, std::wstring& c) {
    a.assign(TakePiece(v, sep));
    b.assign(TakePiece(v, sep));
    c.assign(v);
}

template <class Line>
void AppendThree(Line& out, std::wstring_view head, wchar_t sep, const std::wstring& a, const std::wstring& b,
                 const std::wstring& c) {
    out += head;
    out += a;
    out += sep;
    out += b;
    out += sep;
    out += c;
}

std::wstring_view OutputInputValue(std::wstring_view input) {
    if (StartsWith(input, L"S")) return input;
    return input.substr(0, input.find(L'_'));
}

template <class Line>
void AppendRecipients(Line& out, const std::array<int32_t, kRecipientCount>& recipients) {
    for (int k = kRecipientCount - 1; k >= 0; --k) out.push_back(recipients[static_cast<size_t>(k)] == 1 ? L'1' : L'0');
}

void ReadRecipients(std::array<int32_t, kRecipientCount>& recipients, std::wstring_view v) {
    for (size_t k = 0; k < kRecipientCount && k < v.size(); ++k) {
        if (v[k] == L'1') recipients[15 - k] = 1;
        else if (v[k] == L'0') recipients[15 - k] = 0;
    }
}

const Item* FindItem(const ItemSet& set, std::wstring_view text) {
    for (const Item& item : set.items)
        if (text == item.text) return &item;
    return nullptr;
}

// What a code reads as: the text of its item, or of the set's rule for unknown codes;
// nullptr when the field keeps its value, `code` itself when the code is kept.
struct ItemReading {
    const wchar_t* text = nullptr;
    bool keepCode = false;
};

ItemReading ReadItemCode(const ItemSet& set, std::wstring_view code) {
    const int32_t number = set.numericCodes ? ReadInt(code) : 0;
    for (const Item& item : set.items)
        if (set.numericCodes ? number == ReadInt(std::wstring_view(item.code)) : code == item.code) return {item.text};
    switch (set.readUnknown) {
        case ItemSet::Unknown::Keep: return {nullptr, true};
        case ItemSet::Unknown::Else: return {set.elseText};
        case ItemSet::Unknown::Ignore: break;
    }
    return {};
}

// Appends the value of a field as its line carries it, without key or letter.
template <class T, class Line>
void AppendValue(Line& out, const FieldInfo& f, const T& value, Form form) {
    if constexpr (std::is_same_v<T, std::wstring>) {
        switch (f.codec) {
            case Codec::Items: {
                const Item* item = FindItem(*f.items, value);
                out += item ? std::wstring_view(item->code)
                            : f.items->writeUnknown ? std::wstring_view(f.items->writeUnknown)
                                                    : std::wstring_view(value);
                break;
            }
            case Codec::Prefixed: out += DropFirst(value, std::wstring_view(f.unit).size()); break;
            case Codec::OutputInput:
                out += form == Form::File ? OutputInputValue(value) : std::wstring_view(value);
                break;
            default: out += std::wstring_view(value); break;
        }
    } else if constexpr (std::is_same_v<T, float>) {
        AppendRealC(out, f.format, static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, std::array<int32_t, kRecipientCount>>) {
        AppendRecipients(out, value);
    } else if constexpr (std::is_integral_v<T>) {
        if (IsFlag(f.codec)) out += value == 1 ? L'1' : L'0';
        // The logger reads these as signed numbers, so unsigned fields are printed as such.
        else AppendInt(out, static_cast<int32_t>(value));
    }
}

template <class T>
void ReadValue(const FieldInfo& f, T& field, std::wstring_view v) {
    if constexpr (std::is_same_v<T, std::wstring>) {
        switch (f.codec) {
            case Codec::Items: {
                const ItemReading read = ReadItemCode(*f.items, v);
                if (read.keepCode) field.assign(v);
                else if (read.text) field.assign(read.text);
                break;
            }
            case Codec::Prefixed:
                field.assign(f.unit);
                field.append(v);
                break;
            case Codec::TextUnit:
            case Codec::Measured: field.assign(WithoutUnit(f, v)); break;
            default: field.assign(v); break;
        }
    } else if constexpr (std::is_same_v<T, float>) {
        field = static_cast<float>(ReadReal(WithoutUnit(f, v)));
    } else if constexpr (std::is_same_v<T, std::array<int32_t, kRecipientCount>>) {
        ReadRecipients(field, v);
    } else if constexpr (std::is_integral_v<T>) {
        if (f.codec == Codec::Flag) {
            field = v == L"0" ? 0 : 1;
        } else if (f.codec == Codec::StrictFlag) {
            if (v == L"1") field = 1;
            else if (v == L"0") field = 0;
        } else {
            field = static_cast<T>(ReadInt(WithoutUnit(f, v)));
        }
    }
}

// The field of each channel-line letter, looked up once per record: every line of a
// file asks for each of its letters.
template <class R>
const Field<R>* ByLetter(wchar_t letter) {
    static const std::array<const Field<R>*, 128> byLetter = [] {
        std::array<const Field<R>*, 128> table{};
        for (const Field<R>& f : FieldsOf<R>()) {
            if (f.info.letter) table[static_cast<size_t>(f.info.letter)] = &f;
            if (f.info.codec == Codec::Letters)
                for (const Item& item : f.info.items->items) table[static_cast<size_t>(item.code[0])] = &f;
        }
        return table;
    }();
    return letter > 0 && letter < 128 ? byLetter[static_cast<size_t>(letter)] : nullptr;
}

// The key line of a field of record R whose value needs no other field.
template <class R, class Line>
void AppendPlainKeyLine(Line& out, const Field<R>& f, const R& r, Form form) {
    const FieldInfo& info = f.info;
    out += info.key;
    out += L' ';
    const size_t valueAt = out.size();
    std::visit([&](auto m) { AppendValue(out, info, r.*m, form); }, f.member);
    if (form != Form::Reply || !info.unit) return;
    if (info.codec == Codec::Measured) {
        // The PC strips the unit's letters, not the blank before it, so a value stored
        // with a trailing blank would grow one on every round; the logger keeps numbers,
        // not blanks.
        while (out.size() > valueAt && out.back() == L' ') out.pop_back();
    } else if (info.codec != Codec::Integer && info.codec != Codec::Real && info.codec != Codec::TextUnit) {
        return;
    }
    out += L' ';
    out += info.unit;
}

template <class R>
void ReadPlain(const Field<R>& f, R& r, std::wstring_view value) {
    std::visit([&](auto m) { ReadValue(f.info, r.*m, value); }, f.member);
}

std::vector<KeyedField> BuildKeyedFields() {
    std::vector<KeyedField> out;
    auto add = [&out]<class R>(std::span<const Field<R>> table, KeyedField::Record record) {
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].info.key) out.push_back({&table[i].info, record, static_cast<uint8_t>(i)});
    };
    add(FieldsOf<SystemSettings>(), KeyedField::Record::System);
    add(FieldsOf<LoggerClock>(), KeyedField::Record::Clock);
    add(FieldsOf<ModemSettings>(), KeyedField::Record::Modem);
    add(FieldsOf<ExtraSettings>(), KeyedField::Record::Extra);
    return out;
}

}  // namespace

// The checked builds (sanitizers, fuzzing) pay per loop step and per address computed,
// so eight characters go per step from one base address each. The loop only counts
// characters: a fuzzing build traces none of its comparisons (a traced comparison costs
// more than the copy), while the memory checks stay.
#if defined(__clang__)
__attribute__((no_sanitize("coverage")))
#endif
void ByteLine::append(const wchar_t* from, size_t n) {
    const size_t start = m_bytes.size();
    m_bytes.resize(start + n);
    char* to = m_bytes.data() + start;
    uint32_t all = 0;
    for (; n >= 8; n -= 8, from += 8, to += 8) {
        uint32_t c[8];
        static_assert(sizeof(wchar_t) == sizeof(uint32_t));
        std::memcpy(c, from, sizeof c);
        all |= c[0] | c[1] | c[2] | c[3] | c[4] | c[5] | c[6] | c[7];
        const char bytes[8] = {static_cast<char>(c[0]), static_cast<char>(c[1]), static_cast<char>(c[2]),
                               static_cast<char>(c[3]), static_cast<char>(c[4]), static_cast<char>(c[5]),
                               static_cast<char>(c[6]), static_cast<char>(c[7])};
        std::memcpy(to, bytes, 8);
    }
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<uint32_t>(from[i]);
        all |= c;
        to[i] = static_cast<char>(c);
    }
    m_codes |= all;
}

std::wstring ItemCode(const ItemSet& set, const std::wstring& text) {
    if (const Item* item = FindItem(set, text)) return item->code;
    return set.writeUnknown ? set.writeUnknown : text;
}

std::optional<std::wstring> ItemText(const ItemSet& set, const std::wstring& code) {
    const ItemReading read = ReadItemCode(set, code);
    if (read.keepCode) return code;
    if (read.text) return read.text;
    return std::nullopt;
}

std::span<const KeyedField> KeyedFields() {
    static const std::vector<KeyedField> fields = BuildKeyedFields();
    return fields;
}

const KeyedField* FindKey(std::wstring_view key) {
    for (const KeyedField& f : KeyedFields())
        if (key == f.info->key) return &f;
    return nullptr;
}

std::wstring SmsNumberLine(const ModemSettings& m, int n) {
    std::wstring line = L"SmsNumber ";
    AppendInt(line, n);
    line += L' ';
    return line + m.SmsNumbers[static_cast<size_t>(n - 1)];
}

template <class Line>
void AppendKeyLineTo(Line& out, const ConfigurationStore& s, const KeyedField& k, Form form) {
    const auto& sys = s.System;
    const auto& clock = sys.LoggerClock;
    const auto& m = s.Modem;
    switch (k.info->codec) {
        case Codec::SerialNumber: out += L"SN "; out += sys.SerialNumber; return;
        case Codec::Version:
            // The PC keeps the word "Version" as part of the stored text.
            if (!StartsWith(sys.Version, L"Version")) out += L"Version ";
            out += sys.Version;
            return;
        case Codec::Date: return AppendThree(out, L"Date ", L'.', clock.Day, clock.Month, clock.Year);
        case Codec::Time: return AppendThree(out, L"Time ", L':', clock.Hour, clock.Minute, clock.Second);
        case Codec::ModemOnTime:
            out += L"ModemOnTime ";
            AppendInt(out, static_cast<int32_t>(m.ModemOnHour));
            out += L':';
            AppendInt(out, static_cast<int32_t>(m.ModemOnMinute));
            out += L":00";
            return;
        default: break;
    }
    switch (k.record) {
        case KeyedField::Record::System: return AppendPlainKeyLine(out, FieldsOf<SystemSettings>()[k.index], sys, form);
        case KeyedField::Record::Clock: return AppendPlainKeyLine(out, FieldsOf<LoggerClock>()[k.index], clock, form);
        case KeyedField::Record::Modem: return AppendPlainKeyLine(out, FieldsOf<ModemSettings>()[k.index], m, form);
        case KeyedField::Record::Extra: return AppendPlainKeyLine(out, FieldsOf<ExtraSettings>()[k.index], s.Extra, form);
    }
}

void AppendKeyLine(std::wstring& out, const ConfigurationStore& s, const KeyedField& k, Form form) {
    AppendKeyLineTo(out, s, k, form);
}
void AppendKeyLine(ByteLine& out, const ConfigurationStore& s, const KeyedField& k, Form form) {
    AppendKeyLineTo(out, s, k, form);
}

std::wstring KeyLine(const ConfigurationStore& s, const KeyedField& k, Form form) {
    std::wstring line;
    AppendKeyLine(line, s, k, form);
    return line;
}

std::wstring KeyLine(const ConfigurationStore& s, std::wstring_view key, Form form) {
    const KeyedField* k = FindKey(key);
    return k ? KeyLine(s, *k, form) : std::wstring();
}

void ReadKeyLine(ConfigurationStore& s, const KeyedField& k, std::wstring_view v, std::wstring_view line) {
    auto& sys = s.System;
    auto& m = s.Modem;
    switch (k.info->codec) {
        case Codec::SerialNumber: {
            sys.SerialNumber.assign(v);
            std::wstring_view first6 = v.substr(0, 6);
            std::wstring_view code = first6.size() > 2 ? first6.substr(first6.size() - 2) : first6;
            if (const wchar_t* model = DeviceModelForCode(code)) s.Pc.DeviceModel = model;
            return;
        }
        case Codec::Version: sys.Version.assign(WithoutLeadingBlanks(line.substr(line.find(k.info->key)))); return;
        case Codec::Date: return ReadThree(v, L'.', sys.LoggerClock.Day, sys.LoggerClock.Month, sys.LoggerClock.Year);
        case Codec::Time: return ReadThree(v, L':', sys.LoggerClock.Hour, sys.LoggerClock.Minute, sys.LoggerClock.Second);
        case Codec::ModemOnTime: {
            m.ModemOnHour = static_cast<uint32_t>(ReadInt(v));
            auto pos = v.find(L':');
            m.ModemOnMinute = static_cast<uint32_t>(ReadInt(pos == std::wstring_view::npos ? v : v.substr(pos + 1)));
            return;
        }
        case Codec::SmsNumber: {
            int32_t n = ReadInt(v);
            size_t skip = n > 9 ? 2 : 1;
            std::wstring_view rest = v.size() > skip ? v.substr(skip) : std::wstring_view();
            if (n >= 1 && n <= kSmsCount) m.SmsNumbers[static_cast<size_t>(n - 1)].assign(WithoutLeadingBlanks(rest));
            return;
        }
        default: break;
    }
    switch (k.record) {
        case KeyedField::Record::System: return ReadPlain(FieldsOf<SystemSettings>()[k.index], sys, v);
        case KeyedField::Record::Clock: return ReadPlain(FieldsOf<LoggerClock>()[k.index], sys.LoggerClock, v);
        case KeyedField::Record::Modem: return ReadPlain(FieldsOf<ModemSettings>()[k.index], m, v);
        case KeyedField::Record::Extra: return ReadPlain(FieldsOf<ExtraSettings>()[k.index], s.Extra, v);
    }
}

template <class R, class Line>
void AppendChannelLine(Line& out, const R& r, wchar_t kind, int n, std::wstring_view letters, Form form) {
    out += kind;
    out += L' ';
    AppendInt(out, n);
    for (wchar_t letter : letters) {
        const Field<R>* f = ByLetter<R>(letter);
        if (!f) continue;
        if (f->info.codec == Codec::Letters) {
            out += L", ";
            // The item's letter set, or the fallback letter cleared when no item fits.
            const ItemSet& set = *f->info.items;
            const Item* item = FindItem(set, r.*std::get<std::wstring R::*>(f->member));
            out += item ? item->code : set.writeUnknown;
            out += item ? L"=1" : L"=0";
            continue;
        }
        const auto* flag = IsFlag(f->info.codec) ? std::get_if<int32_t R::*>(&f->member) : nullptr;
        if (flag) {
            // Most tokens are flags: the token in one append.
            const wchar_t token[] = {L',', L' ', f->info.letter, L'=', r.**flag == 1 ? L'1' : L'0'};
            out.append(token, 5);
            continue;
        }
        const wchar_t head[] = {L',', L' ', f->info.letter, L'='};
        out.append(head, 4);
        std::visit([&](auto m) { AppendValue(out, f->info, r.*m, form); }, f->member);
    }
}

template <class R>
std::wstring ChannelLine(const R& r, wchar_t kind, int n, std::wstring_view letters, Form form) {
    std::wstring line;
    AppendChannelLine(line, r, kind, n, letters, form);
    return line;
}

template <class R>
std::wstring TokenValue(const R& r, wchar_t letter, Form form) {
    std::wstring out;
    if (const Field<R>* f = ByLetter<R>(letter))
        std::visit([&](auto m) { AppendValue(out, f->info, r.*m, form); }, f->member);
    return out;
}

template <class R>
void ReadToken(R& r, wchar_t letter, std::wstring_view value) {
    const Field<R>* f = ByLetter<R>(letter);
    if (!f) return;
    if (f->info.codec == Codec::Letters) {
        // Each letter names its item; only "1" picks it.
        if (value != L"1") return;
        for (const Item& item : f->info.items->items)
            if (item.code[0] == letter) r.*std::get<std::wstring R::*>(f->member) = item.text;
        return;
    }
    ReadPlain(*f, r, value);
}

#define BRENNIC_CHANNEL_RECORD(R)                                                                   \
    template void AppendChannelLine<R>(std::wstring&, const R&, wchar_t, int, std::wstring_view, Form); \
    template void AppendChannelLine<R>(ByteLine&, const R&, wchar_t, int, std::wstring_view, Form);     \
    template std::wstring ChannelLine<R>(const R&, wchar_t, int, std::wstring_view, Form);          \
    template void ReadToken<R>(R&, wchar_t, std::wstring_view);                                    \
    template std::wstring TokenValue<R>(const R&, wchar_t, Form);
BRENNIC_CHANNEL_RECORD(AnalogChannel)
BRENNIC_CHANNEL_RECORD(DigitalChannel)
BRENNIC_CHANNEL_RECORD(InternalChannel)
BRENNIC_CHANNEL_RECORD(SerialInput)
BRENNIC_CHANNEL_RECORD(OutputChannel)
BRENNIC_CHANNEL_RECORD(PolynomialEntry)
BRENNIC_CHANNEL_RECORD(WarningRule)
#undef BRENNIC_CHANNEL_RECORD

}  // namespace brennic::fields
