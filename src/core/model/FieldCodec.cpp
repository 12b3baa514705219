#include "model/FieldCodec.h"

#include <algorithm>
#include <type_traits>

#include "util/Text.h"

namespace brennic::fields {

namespace {

std::wstring Num(int32_t v) { return WidenBytes(FormatC("%d", v)); }

std::wstring DropFirst(const std::wstring& text, size_t count) {
    return text.size() > count ? text.substr(count) : std::wstring();
}

// The unit's letters and the blank before them, which the logger prints after a number.
std::wstring UnitSet(const FieldInfo& f) { return f.unit ? L" " + std::wstring(f.unit) : std::wstring(); }

// "1:2:3" style pieces: the text before the separator, and what follows it. Without a
// separator the piece is empty and the whole text stays.
std::wstring TakePiece(std::wstring& rest, wchar_t sep) {
    auto pos = rest.find(sep);
    if (pos == std::wstring::npos) return {};
    std::wstring piece = rest.substr(0, pos);
    rest = rest.substr(pos + 1);
    return piece;
}

std::wstring OutputInputValue(const std::wstring& input) {
    if (StartsWith(input, L"S")) return input;
    auto pos = input.find(L'_');
    return pos == std::wstring::npos ? input : input.substr(0, pos);
}

std::wstring RecipientsValue(const std::array<int32_t, kRecipientCount>& recipients) {
    std::wstring out;
    for (int k = kRecipientCount - 1; k >= 0; --k) out.push_back(recipients[static_cast<size_t>(k)] == 1 ? L'1' : L'0');
    return out;
}

void ReadRecipients(std::array<int32_t, kRecipientCount>& recipients, const std::wstring& v) {
    for (size_t k = 0; k < kRecipientCount && k < v.size(); ++k) {
        if (v[k] == L'1') recipients[15 - k] = 1;
        else if (v[k] == L'0') recipients[15 - k] = 0;
    }
}

// The value of a field as its line carries it, without key or letter.
template <class T>
std::wstring ValueText(const FieldInfo& f, const T& value, Form form) {
    if constexpr (std::is_same_v<T, std::wstring>) {
        switch (f.codec) {
            case Codec::Items: return ItemCode(*f.items, value);
            case Codec::Prefixed: return DropFirst(value, std::wstring_view(f.unit).size());
            case Codec::OutputInput: return form == Form::File ? OutputInputValue(value) : value;
            default: return value;
        }
    } else if constexpr (std::is_same_v<T, float>) {
        return WidenBytes(FormatC(f.format, static_cast<double>(value)));
    } else if constexpr (std::is_same_v<T, std::array<int32_t, kRecipientCount>>) {
        return RecipientsValue(value);
    } else if constexpr (std::is_integral_v<T>) {
        if (IsFlag(f.codec)) return value == 1 ? L"1" : L"0";
        // The logger reads these as signed numbers, so unsigned fields are printed as such.
        return Num(static_cast<int32_t>(value));
    } else {
        return {};
    }
}

template <class T>
void ReadValue(const FieldInfo& f, T& field, const std::wstring& v) {
    if constexpr (std::is_same_v<T, std::wstring>) {
        switch (f.codec) {
            case Codec::Items:
                if (auto text = ItemText(*f.items, v)) field = std::move(*text);
                break;
            case Codec::Prefixed: field = f.unit + v; break;
            case Codec::TextUnit: field = TrimRightSet(v, UnitSet(f)); break;
            case Codec::Measured: field = TrimRightSet(v, f.unit); break;
            default: field = v; break;
        }
    } else if constexpr (std::is_same_v<T, float>) {
        field = static_cast<float>(ReadReal(f.unit ? TrimRightSet(v, UnitSet(f)) : v));
    } else if constexpr (std::is_same_v<T, std::array<int32_t, kRecipientCount>>) {
        ReadRecipients(field, v);
    } else if constexpr (std::is_integral_v<T>) {
        if (f.codec == Codec::Flag) {
            field = v == L"0" ? 0 : 1;
        } else if (f.codec == Codec::StrictFlag) {
            if (v == L"1") field = 1;
            else if (v == L"0") field = 0;
        } else {
            field = static_cast<T>(ReadInt(f.unit ? TrimRightSet(v, UnitSet(f)) : v));
        }
    }
}

template <class R>
const Field<R>* ByLetter(wchar_t letter) {
    for (const Field<R>& f : FieldsOf<R>()) {
        if (f.info.letter == letter) return &f;
        if (f.info.codec == Codec::Letters)
            for (const Item& item : f.info.items->items)
                if (item.code[0] == letter) return &f;
    }
    return nullptr;
}

// The keyed line of a field of record R whose value needs no other field.
template <class R>
std::wstring PlainKeyLine(const Field<R>& f, const R& r, Form form) {
    const FieldInfo& info = f.info;
    std::wstring line = std::wstring(info.key) + L" ";
    std::wstring value = std::visit([&](auto m) { return ValueText(info, r.*m, form); }, f.member);
    // The PC strips the unit's letters, not the blank before it, so a value stored with a
    // trailing blank would grow one on every round; the logger keeps numbers, not blanks.
    if (info.codec == Codec::Measured && form == Form::Reply) return line + TrimRightSet(value, L" ") + L" " + info.unit;
    line += value;
    const bool withUnit = info.codec == Codec::Integer || info.codec == Codec::Real || info.codec == Codec::TextUnit;
    if (form == Form::Reply && withUnit && info.unit) line += UnitSet(info);
    return line;
}

template <class R>
void ReadPlain(const Field<R>& f, R& r, const std::wstring& value) {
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

std::wstring ItemCode(const ItemSet& set, const std::wstring& text) {
    for (const Item& item : set.items)
        if (text == item.text) return item.code;
    return set.writeUnknown ? set.writeUnknown : text;
}

std::optional<std::wstring> ItemText(const ItemSet& set, const std::wstring& code) {
    const int32_t number = set.numericCodes ? ReadInt(code) : 0;
    for (const Item& item : set.items)
        if (set.numericCodes ? number == ReadInt(std::wstring_view(item.code)) : code == item.code) return item.text;
    switch (set.readUnknown) {
        case ItemSet::Unknown::Keep: return code;
        case ItemSet::Unknown::Else: return set.elseText;
        case ItemSet::Unknown::Ignore: break;
    }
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
    return WidenBytes(FormatC("SmsNumber %d ", n)) + m.SmsNumbers[static_cast<size_t>(n - 1)];
}

std::wstring KeyLine(const ConfigurationStore& s, const KeyedField& k, Form form) {
    const auto& sys = s.System;
    const auto& clock = sys.LoggerClock;
    const auto& m = s.Modem;
    switch (k.info->codec) {
        case Codec::SerialNumber: return L"SN " + sys.SerialNumber;
        // The PC keeps the word "Version" as part of the stored text.
        case Codec::Version: return StartsWith(sys.Version, L"Version") ? sys.Version : L"Version " + sys.Version;
        case Codec::Date: return L"Date " + clock.Day + L"." + clock.Month + L"." + clock.Year;
        case Codec::Time: return L"Time " + clock.Hour + L":" + clock.Minute + L":" + clock.Second;
        case Codec::ModemOnTime:
            return WidenBytes(FormatC("ModemOnTime %d:%d:00", static_cast<int32_t>(m.ModemOnHour),
                                      static_cast<int32_t>(m.ModemOnMinute)));
        default: break;
    }
    switch (k.record) {
        case KeyedField::Record::System: return PlainKeyLine(FieldsOf<SystemSettings>()[k.index], sys, form);
        case KeyedField::Record::Clock: return PlainKeyLine(FieldsOf<LoggerClock>()[k.index], clock, form);
        case KeyedField::Record::Modem: return PlainKeyLine(FieldsOf<ModemSettings>()[k.index], m, form);
        case KeyedField::Record::Extra: return PlainKeyLine(FieldsOf<ExtraSettings>()[k.index], s.Extra, form);
    }
    return {};
}

std::wstring KeyLine(const ConfigurationStore& s, std::wstring_view key, Form form) {
    const KeyedField* k = FindKey(key);
    return k ? KeyLine(s, *k, form) : std::wstring();
}

void ReadKeyLine(ConfigurationStore& s, const KeyedField& k, const std::wstring& v, std::wstring_view line) {
    auto& sys = s.System;
    auto& m = s.Modem;
    switch (k.info->codec) {
        case Codec::SerialNumber: {
            sys.SerialNumber = v;
            std::wstring first6 = v.substr(0, 6);
            std::wstring code = first6.size() > 2 ? first6.substr(first6.size() - 2) : first6;
            if (const wchar_t* model = DeviceModelForCode(code)) s.Pc.DeviceModel = model;
            return;
        }
        case Codec::Version: sys.Version = TrimLeft(line.substr(line.find(k.info->key))); return;
        case Codec::Date: {
            std::wstring rest = v;
            sys.LoggerClock.Day = TakePiece(rest, L'.');
            sys.LoggerClock.Month = TakePiece(rest, L'.');
            sys.LoggerClock.Year = rest;
            return;
        }
        case Codec::Time: {
            std::wstring rest = v;
            sys.LoggerClock.Hour = TakePiece(rest, L':');
            sys.LoggerClock.Minute = TakePiece(rest, L':');
            sys.LoggerClock.Second = rest;
            return;
        }
        case Codec::ModemOnTime: {
            m.ModemOnHour = static_cast<uint32_t>(ReadInt(v));
            auto pos = v.find(L':');
            m.ModemOnMinute = static_cast<uint32_t>(ReadInt(pos == std::wstring::npos ? std::wstring_view(v)
                                                                                      : std::wstring_view(v).substr(pos + 1)));
            return;
        }
        case Codec::SmsNumber: {
            int32_t n = ReadInt(v);
            size_t skip = n > 9 ? 2 : 1;
            std::wstring rest = v.size() > skip ? v.substr(skip) : std::wstring();
            if (n >= 1 && n <= kSmsCount) m.SmsNumbers[static_cast<size_t>(n - 1)] = TrimLeft(rest);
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

template <class R>
std::wstring ChannelLine(const R& r, wchar_t kind, int n, std::wstring_view letters, Form form) {
    std::wstring line(1, kind);
    line += L' ';
    line += Num(n);
    for (wchar_t letter : letters) {
        const Field<R>* f = ByLetter<R>(letter);
        if (!f) continue;
        line += L", ";
        if (f->info.codec == Codec::Letters) {
            const ItemSet& set = *f->info.items;
            const std::wstring& value = r.*std::get<std::wstring R::*>(f->member);
            // The item's letter set, or the fallback letter cleared when no item fits.
            const bool known = std::any_of(set.items.begin(), set.items.end(),
                                           [&](const Item& item) { return value == item.text; });
            line += known ? ItemCode(set, value) + L"=1" : std::wstring(set.writeUnknown) + L"=0";
            continue;
        }
        line += f->info.letter;
        line += L'=';
        line += std::visit([&](auto m) { return ValueText(f->info, r.*m, form); }, f->member);
    }
    return line;
}

template <class R>
std::wstring TokenValue(const R& r, wchar_t letter, Form form) {
    const Field<R>* f = ByLetter<R>(letter);
    if (!f) return {};
    return std::visit([&](auto m) { return ValueText(f->info, r.*m, form); }, f->member);
}

template <class R>
void ReadToken(R& r, wchar_t letter, const std::wstring& value) {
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

#define BRENNIC_CHANNEL_RECORD(R)                                                                \
    template std::wstring ChannelLine<R>(const R&, wchar_t, int, std::wstring_view, Form); \
    template void ReadToken<R>(R&, wchar_t, const std::wstring&);                          \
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
