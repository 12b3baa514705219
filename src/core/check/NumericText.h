#pragma once

// The numeric field kinds of the pages: how a stored number is shown, how a field's text
// is read back, and what the user is told when it cannot be read.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brennic {

enum class NumericKind { Int, Unsigned, Byte, Float };

// The prompt shown when a field of this kind holds no valid number.
const char* NumericPrompt(NumericKind kind);

std::wstring FormatInt(int32_t value);
std::wstring FormatUnsigned(uint32_t value);
// General form with at most 6 significant digits: 2500.0 shows as 2500.
std::wstring FormatFloat(float value);

// Each reads one decimal number with blanks allowed around it. A text whose value is
// zero must begin with the digit 0, so an empty text, "-0" or ".0" is refused.
std::optional<int32_t> ParseInt(std::wstring_view text);
std::optional<uint32_t> ParseUnsigned(std::wstring_view text);
std::optional<uint8_t> ParseByte(std::wstring_view text);
std::optional<float> ParseFloat(std::wstring_view text);

}  // namespace brennic
