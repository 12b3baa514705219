#pragma once

// One record per field of the store: its snapshot name, how the logger's lines carry it
// (key or channel letter, and the codec that writes and reads its value), its unit,
// its enumerated items with their wire codes, the check its edit field runs and whether
// it is a secret. The snapshot, the comparison, the script reader and writer, the send
// worker, the simulator and the pages all read these records, so a fact about a field
// is stated once.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/check/FieldCheck.h"
#include "core/model/ConfigurationStore.h"

namespace brennic::fields {

enum class Codec : uint8_t {
    None,          // the PC's own, never on a logger line
    Part,          // carried by the line of the field before it (month, minute, ...)
    Text,          // the value as it stands
    TextUnit,      // a text the logger reports with a blank and its unit ("Serial1 9600 bps")
    Measured,      // a number kept as text, reported as the number, a blank and the unit
    Integer,       // "%d"; the logger reports it with its unit
    Real,          // printed with the field's format; reported with its unit
    Flag,          // "1" when exactly 1, else "0"; reads "0" as 0 and anything else as 1
    StrictFlag,    // as Flag, but only "0" and "1" change it
    Items,         // enumerated items with their wire codes
    Prefixed,      // the line carries the text without its prefix ("P3" as "3")
    OutputInput,   // "AIN3_X" goes out as "AIN3"; inputs of serial sensors go whole
    Letters,       // the item's letter set to 1 ("F=1", "C=1", "T=1")
    Recipients,    // one flag per SMS number as a bit text, T16 first
    SerialNumber,  // also names the device model
    Version,       // the rest of the line, the word "Version" included
    ModemOnTime,   // "h:m:00": hour and minute
    Date,          // "d.m.y": day, month and year of the logger's clock
    Time,          // "h:m:s"
    SmsNumber,     // "SmsNumber n text", one line per number
};

struct Item {
    const wchar_t* text;  // as the store and the page hold it
    const wchar_t* code;  // as the line carries it
};

struct ItemSet {
    std::span<const Item> items;
    // What a code that names no item reads as: the code itself, nothing (the field
    // keeps its value), or a fixed text.
    enum class Unknown : uint8_t { Keep, Ignore, Else };
    Unknown readUnknown = Unknown::Keep;
    const wchar_t* elseText = nullptr;
    // The code written for a text that is no item; nullptr writes the text itself.
    const wchar_t* writeUnknown = nullptr;
    // Codes compared as numbers, the way the logger reads them ("01" is code 1).
    bool numericCodes = false;

    std::vector<std::wstring> Texts() const;
};

extern const ItemSet kDataFormatItems;   // DataFormat, DataFormat2
extern const ItemSet kGainItems;         // an analog input's range
extern const ItemSet kPolarityItems;     // an analog input's polarity
extern const ItemSet kDigitalModeItems;  // a digital input's mode, by letter
extern const ItemSet kDisplaySizeItems;
extern const ItemSet kModemModeItems;

struct FieldInfo {
    const char* name = nullptr;     // in snapshots and comparisons
    Codec codec = Codec::None;
    const wchar_t* key = nullptr;   // the key of its own line
    wchar_t letter = 0;             // its letter in a channel line
    const wchar_t* unit = nullptr;  // Prefixed: the prefix the line leaves out
    const char* format = nullptr;   // Real: printf format
    const ItemSet* items = nullptr;
    FieldCheck check = FieldCheck::None;  // what its edit field checks while typing
    bool secret = false;              // never shown, never logged
};

// Flags are int32 fields holding 0 or 1.
inline bool IsFlag(Codec c) { return c == Codec::Flag || c == Codec::StrictFlag; }

template <class R>
using Member = std::variant<std::wstring R::*, int32_t R::*, uint32_t R::*, uint8_t R::*, float R::*,
                            std::array<int32_t, kRecipientCount> R::*, std::array<int32_t, kSensorChannels> R::*,
                            std::array<int32_t, kComPortSlots> R::*, std::array<float, 4> R::*,
                            std::array<std::wstring, kSmsCount> R::*, std::vector<std::wstring> R::*>;

template <class R>
struct Field {
    Member<R> member;
    FieldInfo info;
};

template <class R, class T>
constexpr Field<R> F(T R::*member, FieldInfo info) {
    return {member, info};
}

// The fields of each record in store order (the order comparisons list them).
template <class R>
std::span<const Field<R>> FieldsOf();

// The field record of `field` in `record` (snapshot names), or nullptr.
const FieldInfo* FindField(std::string_view record, std::string_view field);

// Where a store field lives: its record name, channel number (1..; 0 for a record that is
// not a table) and its facts. Found by the field's address within `store`.
struct FieldPlace {
    const char* record = nullptr;
    int index = 0;
    const FieldInfo* info = nullptr;
};
std::optional<FieldPlace> FieldAt(const ConfigurationStore& store, const void* address);

// True when the store holds a PIN or password (a secret field that is not empty): a file
// written from it is for the user alone.
bool HoldsSecret(const ConfigurationStore& store);

}  // namespace brennic::fields
