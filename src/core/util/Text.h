#pragma once

// Small text helpers shared by the script, the sensor library and the link: single-byte
// <-> wide conversion, C-locale number formatting and reading, and trimming.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brennic {

// Each byte becomes one character (0..255).
std::wstring WidenBytes(std::string_view bytes);

// One character to one byte; nullopt when a character has a code above 255.
std::optional<std::string> NarrowToBytes(std::wstring_view text);

// UTF-8 <-> wide text (code points). Invalid UTF-8 sequences become U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);
std::string WideToUtf8(std::wstring_view text);

// The system's text for an errno, as strerror gives it, but safe beside other threads
// (two documents may each be writing a backup).
std::string ErrnoText(int error);

// printf-style formatting in the "C" locale whatever the process locale is.
std::string FormatC(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Appends without building a string of its own: a real formatted like FormatC with one
// number, and a decimal integer.
void AppendRealC(std::wstring& out, const char* format, double value);
void AppendInt(std::wstring& out, int64_t value);
void AppendRealC(std::string& out, const char* format, double value);
void AppendInt(std::string& out, int64_t value);
// The decimal digits of `value` (with its sign), written into `buffer`.
std::string_view IntDigits(char (&buffer)[24], int64_t value);
// `value` formatted as AppendRealC does, written into `buffer`; a text that does not fit
// gives a view with no data (FormatC makes it).
inline constexpr size_t kRealDigitsSize = 512;
std::string_view RealDigitsC(char (&buffer)[kRealDigitsSize], const char* format, double value);

// Reads a decimal integer the way atoi does: leading white space, optional sign, digits;
// stops at the first other character; no digits gives 0. Saturates instead of
// overflowing. `found` tells whether any digit was read.
int32_t ReadInt(std::wstring_view text, bool* found = nullptr);
int32_t ReadInt(std::string_view text, bool* found = nullptr);

// Reads a decimal real the way strtod does in the "C" locale; no number gives 0.
double ReadReal(std::wstring_view text, bool* found = nullptr);
double ReadReal(std::string_view text, bool* found = nullptr);

std::wstring TrimLeft(std::wstring_view text);                     // white space
std::wstring TrimLeftSet(std::wstring_view text, std::wstring_view set);
std::wstring TrimRightSet(std::wstring_view text, std::wstring_view set);
std::wstring Trim(std::wstring_view text);

// The lines of a text, split at CR and LF, empty ones left out.
std::vector<std::string> NonEmptyLines(std::string_view text);

inline bool StartsWith(std::wstring_view text, std::wstring_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

}  // namespace brennic
