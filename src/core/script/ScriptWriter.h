#pragma once

// The logger's command lines, built from the store. The setup file and the send worker
// share these builders; each returns one line as wide text without its line end.

#include <string>
#include <vector>

#include "model/ConfigurationStore.h"

namespace brennic::script {

// Value encodings.
std::wstring FlagValue(int32_t flag);
std::wstring DropFirst(const std::wstring& text, size_t count);  // "P3" -> "3", "COM2" -> "2"
std::wstring RangeCode(const std::wstring& range);
std::wstring PolarityCode(const std::wstring& polarity);
std::wstring DigitalModeField(const std::wstring& mode);           // "F=1", "C=1", "T=1", "F=0"
std::wstring OutputInputValue(const std::wstring& input);
std::wstring RecipientsValue(const WarningRule& rule);
std::wstring DataFormatCode(const std::wstring& format);

// Key lines.
std::wstring TextLine(const wchar_t* key, const std::wstring& value);  // key + " " + value
std::wstring MeasIntervalLine(const SystemSettings& s);
std::wstring MeasDelayLine(const SystemSettings& s);
std::wstring LogIntervalLine(const SystemSettings& s);
std::wstring RepIntervalLine(const SystemSettings& s);
std::wstring VrefLine(const SystemSettings& s);
std::wstring DataFormatLine(const SystemSettings& s);
std::wstring RS485Line(const SystemSettings& s);
std::wstring ModemIntervalLine(const ModemSettings& m);
std::wstring ModemOnTimeLine(const ModemSettings& m);
std::wstring ModemOnDurationLine(const ModemSettings& m);
std::wstring TimeZoneLine(const ModemSettings& m);
std::wstring FtpLine(const ModemSettings& m);

// Channel lines; n counts from 1.
std::wstring AnalogLine(const ConfigurationStore& s, int n);  // first form for 1..8
std::wstring DigitalLine(const ConfigurationStore& s, int n);
std::wstring InternalLine(const ConfigurationStore& s, int n);
std::wstring SerialLine(const ConfigurationStore& s, int n);
std::wstring OutputLine(const ConfigurationStore& s, int n);
std::wstring PolynomialLine(const ConfigurationStore& s, int n);
std::wstring WarningLine(const ConfigurationStore& s, int n);  // wire only

// The 142 lines of a setup file, in file order.
std::vector<std::wstring> SetupFileLines(const ConfigurationStore& s);

// The setup file's bytes: every line with CR LF. A line holding a character that has
// no single-byte form is left out whole.
std::string SetupFileBytes(const ConfigurationStore& s);

}  // namespace brennic::script
