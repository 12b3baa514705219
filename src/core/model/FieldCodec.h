#pragma once

// Writing and reading field values on the logger's lines, as the field table describes
// them. Key lines carry one field ("MeasInterval 60"); channel lines carry one record
// as letter tokens ("a 3, M=1, P=1, O=0").

#include <span>
#include <string>
#include <string_view>

#include "core/model/Fields.h"
#include "core/util/Text.h"

namespace brennic::fields {

// File: the setup file and the PC's command lines. Reply: what the logger itself prints,
// numbers with their units and values as it holds them.
enum class Form { File, Reply };

// A line written straight as single bytes (the setup file): each character goes in as
// its byte, and the line remembers whether one had no single-byte form. Members take
// wide text, so the writers build either kind of line.
class ByteLine {
public:
    // Appends to `bytes`; the text holds just the lines once the byte line is gone. Room
    // is made ahead in steps, so until then the text is longer than what was written.
    explicit ByteLine(std::string& bytes) : m_bytes(bytes), m_size(bytes.size()), m_start(m_size) {}
    ~ByteLine() { m_bytes.resize(m_size); }
    ByteLine(const ByteLine&) = delete;
    ByteLine& operator=(const ByteLine&) = delete;

    // Starts the next line after what the text holds.
    void Start() {
        m_start = m_size;
        m_codes = 0;
    }
    // Keeps the line when every character had a single-byte form, else drops it whole.
    bool Keep() {
        if (m_codes <= 255) return true;
        m_size = m_start;
        return false;
    }

    ByteLine& operator+=(wchar_t c) {
        push_back(c);
        return *this;
    }
    ByteLine& operator+=(std::wstring_view text) {
        append(text.data(), text.size());
        return *this;
    }
    void push_back(wchar_t c) {
        m_codes |= static_cast<uint32_t>(c);
        *Room(1) = static_cast<char>(c);
    }
    void append(const wchar_t* text, size_t n);
    // Bytes that need no narrowing: numbers, line ends.
    void AppendBytes(std::string_view bytes) { bytes.copy(Room(bytes.size()), bytes.size()); }
    size_t size() const { return m_size - m_start; }
    wchar_t back() const { return static_cast<unsigned char>(m_bytes[m_size - 1]); }
    void pop_back() { --m_size; }

private:
    // Where the next `n` bytes go.
    char* Room(size_t n) {
        if (m_size + n > m_bytes.size()) Grow(n);
        char* at = m_bytes.data() + m_size;
        m_size += n;
        return at;
    }
    void Grow(size_t n);

    std::string& m_bytes;
    size_t m_size;  // bytes written; m_bytes is longer until the destructor trims it
    size_t m_start;
    uint32_t m_codes = 0;  // every character's code, or'ed
};

using brennic::AppendInt;
using brennic::AppendRealC;
void AppendInt(ByteLine& out, int64_t value);
void AppendRealC(ByteLine& out, const char* format, double value);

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
void AppendKeyLine(ByteLine& out, const ConfigurationStore& store, const KeyedField& field, Form form);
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
template <class R, class Line>
void AppendChannelLine(Line& out, const R& record, wchar_t kind, int n, std::wstring_view letters,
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
