// Writing field values onto the logger's lines. The fuzzing build keeps this file's
// branches but traces none of its comparisons: every input writes a whole setup file,
// and a writer's comparisons tell the fuzzer nothing about the input it reads.

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "core/model/FieldCodec.h"
#include "core/model/FieldLetters.h"
#include "core/util/NoCoverage.h"
#include "core/util/Text.h"

namespace brennic::fields {

namespace {

std::wstring_view DropFirst(std::wstring_view text, size_t count) {
    return text.size() > count ? text.substr(count) : std::wstring_view();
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
    for (int k = kRecipientCount - 1; k >= 0; --k)
        out.push_back(recipients[static_cast<size_t>(k)] == 1 ? L'1' : L'0');
}

const Item* FindItem(const ItemSet& set, std::wstring_view text) {
    for (const Item& item : set.items)
        if (text == item.text) return &item;
    return nullptr;
}

// Appends the value of a field as its line carries it, without key or letter.
template <class T, class Line>
void AppendValue(Line& out, const FieldInfo& f, const T& value, Form form) {
    if constexpr (std::is_same_v<T, std::wstring>) {
        switch (f.codec) {
            case Codec::Items: {
                const Item* item = FindItem(*f.items, value);
                out += item                    ? std::wstring_view(item->code)
                       : f.items->writeUnknown ? std::wstring_view(f.items->writeUnknown)
                                               : std::wstring_view(value);
                break;
            }
            case Codec::Prefixed:
                out += DropFirst(value, std::wstring_view(f.unit).size());
                break;
            case Codec::OutputInput:
                out += form == Form::File ? OutputInputValue(value) : std::wstring_view(value);
                break;
            default:
                out += std::wstring_view(value);
                break;
        }
    } else if constexpr (std::is_same_v<T, float>) {
        AppendRealC(out, f.format, static_cast<double>(value));
    } else if constexpr (std::is_same_v<T, std::array<int32_t, kRecipientCount>>) {
        AppendRecipients(out, value);
    } else if constexpr (std::is_integral_v<T>) {
        if (IsFlag(f.codec)) out += value == 1 ? L'1' : L'0';
        // The logger reads these as signed numbers, so unsigned fields are printed as such.
        else
            AppendInt(out, static_cast<int32_t>(value));
    }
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

// The checked builds (sanitizers, fuzzing) pay per loop step and per address computed,
// so eight characters go per step from one base address each. The loop only counts
// characters: a fuzzing build traces none of its comparisons (a traced comparison costs
// more than the copy), while the memory checks stay. Returns the codes or'ed.
BRENNIC_NO_COVERAGE
__attribute__((noinline)) uint32_t
NarrowBlocks(const wchar_t* from, char* to, size_t blocks) {
    uint32_t all = 0;
    for (; blocks > 0; --blocks, from += 8, to += 8) {
        uint32_t c[8];
        static_assert(sizeof(wchar_t) == sizeof(uint32_t));
        std::memcpy(c, from, sizeof c);
        all |= c[0] | c[1] | c[2] | c[3] | c[4] | c[5] | c[6] | c[7];
        const char bytes[8] = {static_cast<char>(c[0]), static_cast<char>(c[1]), static_cast<char>(c[2]),
                               static_cast<char>(c[3]), static_cast<char>(c[4]), static_cast<char>(c[5]),
                               static_cast<char>(c[6]), static_cast<char>(c[7])};
        std::memcpy(to, bytes, 8);
    }
    return all;
}

}  // namespace

// Most texts are a few characters: their copy stays free of the block loop's local
// buffers, which the address checks set up and clear on every call.
BRENNIC_NO_COVERAGE
void ByteLine::append(const wchar_t* from, size_t n) {
    char* to = Room(n);
    uint32_t all = 0;
    if (n >= 8) {
        const size_t blocks = n / 8;
        all = NarrowBlocks(from, to, blocks);
        from += blocks * 8;
        to += blocks * 8;
        n %= 8;
    }
    for (size_t i = 0; i < n; ++i) {
        const auto c = static_cast<uint32_t>(from[i]);
        all |= c;
        to[i] = static_cast<char>(c);
    }
    m_codes |= all;
}

void ByteLine::Grow(size_t n) {
    // The room the text has reserved first, then twice what it holds.
    const size_t want = std::max(m_bytes.capacity(), m_bytes.size() * 2 + 256);
    m_bytes.resize(std::max(m_size + n, want));
}

void AppendInt(ByteLine& out, int64_t value) {
    char digits[24];
    out.AppendBytes(IntDigits(digits, value));
}

void AppendRealC(ByteLine& out, const char* format, double value) {
    char buffer[kRealDigitsSize];
    const std::string_view digits = RealDigitsC(buffer, format, value);
    out.AppendBytes(digits.data() ? digits : std::string_view(FormatC(format, value)));
}

std::wstring ItemCode(const ItemSet& set, const std::wstring& text) {
    if (const Item* item = FindItem(set, text)) return item->code;
    return set.writeUnknown ? set.writeUnknown : text;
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
        case Codec::SerialNumber:
            out += L"SN ";
            out += sys.SerialNumber;
            return;
        case Codec::Version:
            // The PC keeps the word "Version" as part of the stored text.
            if (!StartsWith(sys.Version, L"Version")) out += L"Version ";
            out += sys.Version;
            return;
        case Codec::Date:
            return AppendThree(out, L"Date ", L'.', clock.Day, clock.Month, clock.Year);
        case Codec::Time:
            return AppendThree(out, L"Time ", L':', clock.Hour, clock.Minute, clock.Second);
        case Codec::ModemOnTime:
            out += L"ModemOnTime ";
            AppendInt(out, static_cast<int32_t>(m.ModemOnHour));
            out += L':';
            AppendInt(out, static_cast<int32_t>(m.ModemOnMinute));
            out += L":00";
            return;
        default:
            break;
    }
    switch (k.record) {
        case KeyedField::Record::System:
            return AppendPlainKeyLine(out, FieldsOf<SystemSettings>()[k.index], sys, form);
        case KeyedField::Record::Clock:
            return AppendPlainKeyLine(out, FieldsOf<LoggerClock>()[k.index], clock, form);
        case KeyedField::Record::Modem:
            return AppendPlainKeyLine(out, FieldsOf<ModemSettings>()[k.index], m, form);
        case KeyedField::Record::Extra:
            return AppendPlainKeyLine(out, FieldsOf<ExtraSettings>()[k.index], s.Extra, form);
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

#define BRENNIC_CHANNEL_RECORD(R)                                                                       \
    template void AppendChannelLine<R>(std::wstring&, const R&, wchar_t, int, std::wstring_view, Form); \
    template void AppendChannelLine<R>(ByteLine&, const R&, wchar_t, int, std::wstring_view, Form);     \
    template std::wstring ChannelLine<R>(const R&, wchar_t, int, std::wstring_view, Form);              \
    template std::wstring TokenValue<R>(const R&, wchar_t, Form);
BRENNIC_FOR_EACH_CHANNEL_RECORD(BRENNIC_CHANNEL_RECORD)
#undef BRENNIC_CHANNEL_RECORD

}  // namespace brennic::fields
