#pragma once

// The logger's command lines, built from the store through the field table. The setup
// file, the send worker and the simulator share these builders; each returns one line as
// wide text without its line end.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/FieldCodec.h"

namespace brennic::script {

using fields::Form;

// The letters of each channel line, in line order. AIN1..AIN8 have a fixed range and
// go out in the plain form; AIN9 on carry polarity, range and ratio instead of the
// vector flag. 'F' stands for the digital mode's letter.
inline constexpr std::wstring_view kAnalogPlainLetters = L"MVPO";
inline constexpr std::wstring_view kAnalogRangedLetters = L"MUGRPO";
inline constexpr std::wstring_view kDigitalLetters = L"MFPO";
inline constexpr std::wstring_view kInternalLetters = L"BCPO";
inline constexpr std::wstring_view kSerialLetters = L"MCSBPTDA";
inline constexpr std::wstring_view kOutputLetters = L"INXSVPA";
inline constexpr std::wstring_view kPolynomialLetters = L"0123";
inline constexpr std::wstring_view kWarningLetters = L"ITELMAUB";

std::wstring RecipientsValue(const WarningRule& rule);

// Channel lines; n counts from 1.
std::wstring AnalogLine(const ConfigurationStore& s, int n);  // plain form for 1..8
std::wstring DigitalLine(const ConfigurationStore& s, int n);
std::wstring InternalLine(const ConfigurationStore& s, int n);
std::wstring SerialLine(const ConfigurationStore& s, int n);
std::wstring OutputLine(const ConfigurationStore& s, int n);
std::wstring PolynomialLine(const ConfigurationStore& s, int n);
std::wstring WarningLine(const ConfigurationStore& s, int n);  // wire only

// The key lines of `keys`, in that order. A key the field table does not know is a
// fault of the caller's list and gives an empty line.
std::vector<std::wstring> KeyLines(const ConfigurationStore& s, std::initializer_list<std::wstring_view> keys,
                                   Form form = Form::File);

// The 142 lines of a setup file, in file order.
std::vector<std::wstring> SetupFileLines(const ConfigurationStore& s);

// The setup file's bytes: every line with CR LF. A line holding a character that has
// no single-byte form is left out whole.
std::string SetupFileBytes(const ConfigurationStore& s);

}  // namespace brennic::script
