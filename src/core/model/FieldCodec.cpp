/*
 * Turns the text of logger lines into values of the configuration store, guided by the field
 * tables. A key line is looked up with FindKey and read by ReadKeyLine, which handles codecs with
 * special parsing itself and leaves the rest to ReadPlain. A channel token goes through ReadToken,
 * which uses the same ReadPlain except for letter-coded fields. In ReadValue the member's type and
 * the field's codec then select the conversion. The list of keyed fields is built once and shared,
 * while the store is written directly and without a lock.
 */
#include "core/model/FieldCodec.h"

#include <type_traits>

#include "core/model/FieldLetters.h"
#include "core/util/Text.h"

namespace brennic::fields {

namespace {

// As TrimLeft, without a copy of its own.
std::wstring_view WithoutLeadingBlanks(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == L' ' || (text[i] >= 9 && text[i] <= 13))) ++i;
    return text.substr(i);
}

// `set` is a set of characters, not a suffix: trailing characters go as long as each is in it, in
// whatever order they stand.
std::wstring_view TrimRight(std::wstring_view text, std::wstring_view set) {
    while (!text.empty() && set.find(text.back()) != std::wstring_view::npos) text.remove_suffix(1);
    return text;
}

// Trims what the logger prints after a number: the unit's letters and, unless the field
// is Measured, the blank before them.
std::wstring_view WithoutUnit(const FieldInfo& f, std::wstring_view v) {
    if (!f.unit) return v;
    // With the unit "min", "60 min" becomes "60 " here. A Measured field returns that, blank
    // included; for the others the loop below takes the blank as well.
    v = TrimRight(v, f.unit);
    if (f.codec == Codec::Measured) return v;
    // The set is " " plus the unit's letters: blanks and letters may come in any order.
    for (;;) {
        std::wstring_view before = v;
        v = TrimRight(TrimRight(v, L" "), f.unit);
        // A round that removes nothing ends the loop; every other round shortens the text, so it
        // terminates.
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
    // `v` is a local view that each call shortens: "12.05.2024" gives "12", "05" and "2024".
    // Further separators stay in the last piece, and a text without one lands whole in `c` with
    // `a` and `b` empty.
    a.assign(TakePiece(v, sep));
    b.assign(TakePiece(v, sep));
    c.assign(v);
}

// The leftmost character belongs to the highest recipient, the order AppendRecipients writes: k =
// 0 sets entry 15, k = 15 sets entry 0. Entries past the end of a short text, and those given
// neither '0' nor '1', keep their value.
void ReadRecipients(std::array<int32_t, kRecipientCount>& recipients, std::wstring_view v) {
    for (size_t k = 0; k < kRecipientCount && k < v.size(); ++k) {
        if (v[k] == L'1') recipients[15 - k] = 1;
        else if (v[k] == L'0') recipients[15 - k] = 0;
    }
}

// What a code reads as: the text of its item, or of the set's rule for unknown codes;
// nullptr when the field keeps its value, `code` itself when the code is kept.
struct ItemReading {
    const wchar_t* text = nullptr;
    bool keepCode = false;
};

// The first matching item wins, and the set's rule for unknown codes applies only when none
// matches. Numeric sets compare what ReadInt makes of both sides, so two spellings of one number
// are equal; other sets need the exact text.
ItemReading ReadItemCode(const ItemSet& set, std::wstring_view code) {
    const int32_t number = set.numericCodes ? ReadInt(code) : 0;
    for (const Item& item : set.items)
        if (set.numericCodes ? number == ReadInt(std::wstring_view(item.code)) : code == item.code) return {item.text};
    switch (set.readUnknown) {
        case ItemSet::Unknown::Keep: return {nullptr, true};
        case ItemSet::Unknown::Else: return {set.elseText};
        case ItemSet::Unknown::Ignore: break;
    }
    // Null text without keepCode tells the caller to leave the field unchanged.
    return {};
}

// The branch is chosen at compile time from the member's type. There is no final else, so a member
// of another type would compile and read nothing.
template <class T>
void ReadValue(const FieldInfo& f, T& field, std::wstring_view v) {
    if constexpr (std::is_same_v<T, std::wstring>) {
        switch (f.codec) {
            case Codec::Items: {
                // When the reading holds neither a text nor a kept code, the field is not
                // assigned.
                const ItemReading read = ReadItemCode(*f.items, v);
                if (read.keepCode) field.assign(v);
                else if (read.text) field.assign(read.text);
                break;
            }
            case Codec::Prefixed:
                // Puts back the prefix that the writer drops: with a unit of "COM", the value "1"
                // would be stored as "COM1".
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
            // Everything except exactly "0" counts as set, even an empty value, whereas StrictFlag
            // below ignores whatever is not "0" or "1".
            field = v == L"0" ? 0 : 1;
        } else if (f.codec == Codec::StrictFlag) {
            if (v == L"1") field = 1;
            else if (v == L"0") field = 0;
        } else {
            field = static_cast<T>(ReadInt(WithoutUnit(f, v)));
        }
    }
}

// The member is a variant of member pointers; the visit instantiates ReadValue for each type it
// can hold.
template <class R>
void ReadPlain(const Field<R>& f, R& r, std::wstring_view value) {
    std::visit([&](auto m) { ReadValue(f.info, r.*m, value); }, f.member);
}

// Each entry keeps its row number, which ReadKeyLine uses to index the same record's table again,
// so `record` and the table passed with it must match. The number is a uint8_t, which limits a
// table to 256 rows.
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

// keepCode is tested first because the text is null in that case.
std::optional<std::wstring> ItemText(const ItemSet& set, const std::wstring& code) {
    const ItemReading read = ReadItemCode(set, code);
    if (read.keepCode) return code;
    if (read.text) return read.text;
    return std::nullopt;
}

// Built on the first call and kept until the program ends, so pointers from FindKey stay valid.
std::span<const KeyedField> KeyedFields() {
    static const std::vector<KeyedField> fields = BuildKeyedFields();
    return fields;
}

const KeyedField* FindKey(std::wstring_view key) {
    for (const KeyedField& f : KeyedFields())
        if (key == f.info->key) return &f;
    return nullptr;
}

// Codecs that need more than one plain value are handled in the first switch and return there; the
// others fall through to the field table of their record.
void ReadKeyLine(ConfigurationStore& s, const KeyedField& k, std::wstring_view v, std::wstring_view line) {
    auto& sys = s.System;
    auto& m = s.Modem;
    switch (k.info->codec) {
        case Codec::SerialNumber: {
            sys.SerialNumber.assign(v);
            // The model code is the fifth and sixth character: "00120512" gives "001205", then
            // "05", which is Solvind. A shorter number uses its last two characters, and an
            // unknown code leaves DeviceModel as it was.
            std::wstring_view first6 = v.substr(0, 6);
            std::wstring_view code = first6.size() > 2 ? first6.substr(first6.size() - 2) : first6;
            if (const wchar_t* model = DeviceModelForCode(code)) s.Pc.DeviceModel = model;
            return;
        }
        // Taken from the whole line, starting at the key, so the key stays in the text. The line
        // must contain the key, as substr throws when find returns npos.
        case Codec::Version: sys.Version.assign(WithoutLeadingBlanks(line.substr(line.find(k.info->key)))); return;
        case Codec::Date: return ReadThree(v, L'.', sys.LoggerClock.Day, sys.LoggerClock.Month, sys.LoggerClock.Year);
        case Codec::Time: return ReadThree(v, L':', sys.LoggerClock.Hour, sys.LoggerClock.Minute, sys.LoggerClock.Second);
        case Codec::ModemOnTime: {
            // Relies on ReadInt taking the leading number: "7:30:00" gives hour 7 and, from
            // "30:00", minute 30.
            m.ModemOnHour = static_cast<uint32_t>(ReadInt(v));
            auto pos = v.find(L':');
            m.ModemOnMinute = static_cast<uint32_t>(ReadInt(pos == std::wstring_view::npos ? v : v.substr(pos + 1)));
            return;
        }
        case Codec::SmsNumber: {
            int32_t n = ReadInt(v);
            // Skips the digits of the index: for "12 555" n is 12, two characters go, and entry 11
            // receives "555". An index outside 1 to 16 is ignored.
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

template <class R>
void ReadToken(R& r, wchar_t letter, std::wstring_view value) {
    const Field<R>* f = ByLetter<R>(letter);
    if (!f) return;
    // Several letters share one text member here. A token such as "=0" returns without clearing
    // it, so only a letter set to 1 changes the field.
    if (f->info.codec == Codec::Letters) {
        // Each letter names its item; only "1" picks it.
        if (value != L"1") return;
        for (const Item& item : f->info.items->items)
            if (item.code[0] == letter) r.*std::get<std::wstring R::*>(f->member) = item.text;
        return;
    }
    ReadPlain(*f, r, value);
}

// ReadToken is defined in this source file, so callers elsewhere link against these
// instantiations. A new channel record has to join the list in FieldLetters.h.
#define BRENNIC_CHANNEL_RECORD(R) template void ReadToken<R>(R&, wchar_t, std::wstring_view);
BRENNIC_FOR_EACH_CHANNEL_RECORD(BRENNIC_CHANNEL_RECORD)
#undef BRENNIC_CHANNEL_RECORD

}  // namespace brennic::fields
