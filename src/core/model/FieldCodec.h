#pragma once

// Writing and reading field values on the logger's lines, as the field table describes
// them. Key lines carry one field ("MeasInterval 60"); channel lines carry one record
// as letter tokens ("a 3, M=1, P=1, O=0").

#include <span>
#include <string>
#include <string_view>

#include "model/Fields.h"

namespace brennic::fields {

// File: the setup file and the PC's command lines. Reply: what the logger itself prints,
// numbers with their units and values as it holds them.
enum class Form { File, Reply };

// A field with a line of its own, and the record of the store that holds it.
struct KeyedField {
    enum class Record : uint8_t { System, Clock, Modem, Extra };
    const FieldInfo* info;
    Record record;
    uint8_t index;  // in that record's field table
};

// Every keyed field, in table order.
std::span<const KeyedField> KeyedFields();
const KeyedField* FindKey(std::wstring_view key);

// The key line of `field` without its line end. SmsNumber has one line per number.
std::wstring KeyLine(const ConfigurationStore& store, const KeyedField& field, Form form = Form::File);
void AppendKeyLine(std::wstring& out, const ConfigurationStore& store, const KeyedField& field, Form form);
std::wstring KeyLine(const ConfigurationStore& store, std::wstring_view key, Form form = Form::File);
std::wstring SmsNumberLine(const ModemSettings& modem, int n);

// Reads the value of a key line into the store. `value` is what follows the key, `line`
// the whole line (the version keeps the key in its text).
void ReadKeyLine(ConfigurationStore& store, const KeyedField& field, std::wstring_view value,
                 std::wstring_view line);

// Channel lines: `kind` and the number n (from 1), then one token per letter of
// `letters`, in that order.
template <class R>
std::wstring ChannelLine(const R& record, wchar_t kind, int n, std::wstring_view letters, Form form = Form::File);
template <class R>
void AppendChannelLine(std::wstring& out, const R& record, wchar_t kind, int n, std::wstring_view letters,
                       Form form = Form::File);

// The value of the token `letter` of a channel line, without the letter.
template <class R>
std::wstring TokenValue(const R& record, wchar_t letter, Form form = Form::File);

// Reads one token of a channel line into the record; an unknown letter changes nothing.
template <class R>
void ReadToken(R& record, wchar_t letter, std::wstring_view value);

// The wire code of an item's text, and the text a code reads as (nullopt: no change).
std::wstring ItemCode(const ItemSet& items, const std::wstring& text);
std::optional<std::wstring> ItemText(const ItemSet& items, const std::wstring& code);

}  // namespace brennic::fields
