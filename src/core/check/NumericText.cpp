/*
 * Turns the text of numeric fields into numbers and back. Each reader strips the blanks around the
 * text, checks spelling and range, and gives nullopt at the first failure, so a caller gets a
 * complete value or none. The integer readers share one digit loop that takes the largest allowed
 * magnitude as a parameter. The float reader checks the spelling itself and leaves the conversion
 * to ReadReal.
 */
#include "core/check/NumericText.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/util/Text.h"

namespace brennic {

namespace {

bool IsBlank(wchar_t c) { return c == L' ' || c == L'\t'; }
bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

std::wstring_view StripBlanks(std::wstring_view text) {
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

// Digits only, no sign; nullopt when empty, not all digits or beyond `limit`.
std::optional<uint64_t> ReadDigits(std::wstring_view digits, uint64_t limit) {
    if (digits.empty()) return std::nullopt;
    uint64_t value = 0;
    for (wchar_t c : digits) {
        if (!IsDigit(c)) return std::nullopt;
        value = value * 10 + static_cast<uint64_t>(c - L'0');
        // Testing after each digit keeps value within limit before the next multiplication, so it
        // cannot wrap 64 bits: callers pass at most 2^32 - 1. With limit 255, "256" goes 2, 25,
        // 256 and is refused.
        if (value > limit) return std::nullopt;
    }
    return value;
}

std::optional<uint64_t> ParseUnsignedUpTo(std::wstring_view text, uint64_t limit) {
    std::wstring_view t = StripBlanks(text);
    std::optional<uint64_t> value = ReadDigits(t, limit);
    if (value && *value == 0 && t.front() != L'0') return std::nullopt;
    return value;
}

// Optional sign, digits with an optional fraction, optional exponent; at least one
// mantissa digit. Hexadecimal, "inf" and "nan" are not decimal numbers.
bool IsDecimalReal(std::wstring_view t) {
    size_t i = 0;
    if (i < t.size() && (t[i] == L'+' || t[i] == L'-')) ++i;
    size_t mantissaDigits = 0;
    while (i < t.size() && IsDigit(t[i])) ++i, ++mantissaDigits;
    if (i < t.size() && t[i] == L'.') {
        ++i;
        while (i < t.size() && IsDigit(t[i])) ++i, ++mantissaDigits;
    }
    // Digits on either side of the point count together, so "5." and ".5" pass here while "+."
    // does not.
    if (mantissaDigits == 0) return false;
    if (i < t.size() && (t[i] == L'e' || t[i] == L'E')) {
        ++i;
        if (i < t.size() && (t[i] == L'+' || t[i] == L'-')) ++i;
        size_t exponentDigits = 0;
        while (i < t.size() && IsDigit(t[i])) ++i, ++exponentDigits;
        if (exponentDigits == 0) return false;
    }
    // Leftover characters refuse the text: "0x1F" stops at the x, with i at 1 of 4.
    return i == t.size();
}

}  // namespace

const char* NumericPrompt(NumericKind kind) {
    switch (kind) {
        case NumericKind::Int:
            return "Enter an integer.";
        case NumericKind::Unsigned:
            return "Enter a positive integer.";
        case NumericKind::Byte:
            return "Enter an integer between 0 and 255.";
        case NumericKind::Float:
            return "Enter a number.";
    }
    return "";
}

std::wstring FormatInt(int32_t value) { return std::to_wstring(value); }
std::wstring FormatUnsigned(uint32_t value) { return std::to_wstring(value); }
// Large values take an exponent, which ParseFloat reads back: 1234567 shows as 1.23457e+06.
std::wstring FormatFloat(float value) { return WidenBytes(FormatC("%.6g", static_cast<double>(value))); }

std::optional<int32_t> ParseInt(std::wstring_view text) {
    std::wstring_view t = StripBlanks(text);
    if (t.empty()) return std::nullopt;
    bool negative = false;
    std::wstring_view digits = t;
    if (t.front() == L'+' || t.front() == L'-') {
        negative = t.front() == L'-';
        digits.remove_prefix(1);
    }
    // int32_t reaches one further below zero than above it, so "-2147483648" is read and
    // "2147483648" is refused.
    const uint64_t limit = negative ? uint64_t{1} << 31 : (uint64_t{1} << 31) - 1;
    std::optional<uint64_t> magnitude = ReadDigits(digits, limit);
    if (!magnitude) return std::nullopt;
    if (*magnitude == 0 && t.front() != L'0') return std::nullopt;
    // The sign is applied in 64 bits because 2147483648 has no positive int32_t to negate.
    int64_t value = negative ? -static_cast<int64_t>(*magnitude) : static_cast<int64_t>(*magnitude);
    return static_cast<int32_t>(value);
}

std::optional<uint32_t> ParseUnsigned(std::wstring_view text) {
    std::optional<uint64_t> value = ParseUnsignedUpTo(text, std::numeric_limits<uint32_t>::max());
    if (!value) return std::nullopt;
    return static_cast<uint32_t>(*value);
}

std::optional<uint8_t> ParseByte(std::wstring_view text) {
    std::optional<uint64_t> value = ParseUnsignedUpTo(text, 255);
    if (!value) return std::nullopt;
    return static_cast<uint8_t>(*value);
}

std::optional<float> ParseFloat(std::wstring_view text) {
    std::wstring_view t = StripBlanks(text);
    if (!IsDecimalReal(t)) return std::nullopt;
    double value = ReadReal(t);
    if (value == 0.0 && t.front() != L'0') return std::nullopt;
    // The range is tested while the value is still a double, since converting one beyond float's
    // range is undefined. 1e39 is finite as a double but is refused here.
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(value);
}

}  // namespace brennic
