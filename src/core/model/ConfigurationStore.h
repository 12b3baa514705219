#pragma once

// The one logger configuration the user edits, as plain records. Every part of the
// program (pages, script reader and writer, device workers, snapshot) reads and writes
// these fields directly; the document guards concurrent access with its store mutex.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace brennic {

// Table sizes of the store. Some tables have more slots than the pages and the script
// use; the extra slots are reachable only through script lines that name them.
inline constexpr int kAnalogCount = 20;
inline constexpr int kDigitalCount = 8;
inline constexpr int kInternalSlots = 32;
inline constexpr int kInternalUsed = 23;
inline constexpr int kSerialSlots = 16;
inline constexpr int kSerialUsed = 8;
inline constexpr int kOutputSlots = 64;
inline constexpr int kOutputUsed = 32;
inline constexpr int kPolynomialCount = 16;
inline constexpr int kWarningCount = 16;
inline constexpr int kSmsCount = 16;
inline constexpr int kRecipientCount = 16;
inline constexpr int kComPortSlots = 256;
inline constexpr int kSensorEntries = 50;
inline constexpr int kSensorChannels = 20;
inline constexpr int kDriverEntries = 512;

struct AnalogChannel {
    int32_t Measure = 0;
    int32_t Ratio = 0;
    int32_t Vect = 0;
    std::wstring Range;
    std::wstring Polarity;
    std::wstring Sensor;
    std::wstring Poly;
    std::wstring Output;
};

struct DigitalChannel {
    int32_t Measure = 0;
    std::wstring Mode;
    std::wstring Sensor;
    std::wstring Poly;
    std::wstring Output;
};

struct InternalChannel {
    std::wstring Name;
    std::wstring Poly;
    std::wstring Output;
    std::wstring Input1;
    std::wstring Input2;
};

struct SerialInput {
    int32_t Measure = 0;
    std::wstring Port;
    std::wstring BaudRate;
    std::wstring DataBits;
    std::wstring Parity;
    std::wstring StopBits;
    std::wstring Driver;
    std::wstring Address;
};

struct OutputChannel {
    std::wstring Input;
    int32_t Min = 0;
    int32_t Max = 0;
    int32_t SDev = 0;
    int32_t Vect = 0;
    std::wstring Poly;
    std::wstring Alias;
};

struct PolynomialEntry {
    float A0 = 0.0f;
    float A1 = 0.0f;
    float A2 = 0.0f;
    float A3 = 0.0f;
};

struct WarningRule {
    std::wstring Input;
    std::wstring Type;
    std::wstring MeasInterval;
    std::wstring LogInterval;
    std::wstring ModemInterval;
    std::wstring Alarm;
    std::wstring Units;
    // Entry k set: SMS number k+1 (T1..T16) is notified.
    std::array<int32_t, kRecipientCount> Recipients{};
};

struct LoggerClock {
    std::wstring Day;
    std::wstring Month;
    std::wstring Year;
    std::wstring Hour;
    std::wstring Minute;
    std::wstring Second;
};

struct SystemSettings {
    std::wstring SerialNumber;
    std::wstring Name;
    int32_t MeasInterval = 0;
    uint8_t MeasDelay = 0;
    int32_t LogInterval = 0;
    int32_t RepInterval = 0;
    float Vref = 0.0f;
    std::wstring Serial1;
    std::wstring Serial2;
    std::wstring DataFormat;
    int32_t RS485 = 0;
    std::wstring RS485Address;
    int32_t EwsEnabled = 0;
    std::wstring Version;
    std::wstring DisplaySize;
    int32_t SetLoggerTime = 0;
    brennic::LoggerClock LoggerClock;
};

struct ModemSettings {
    float ModemInterval = 0.0f;
    uint32_t ModemOnHour = 0;
    uint32_t ModemOnMinute = 0;
    uint32_t ModemOnDuration = 0;
    int32_t TimeZone = 0;
    std::wstring ModemPIN;
    std::wstring ModemNumber;
    std::wstring APN;
    std::wstring IP;
    std::wstring UserName;
    std::wstring Password;
    std::wstring EmailFrom;
    std::wstring EmailTo;
    std::wstring TimeServer;
    std::wstring ModemMode;
    std::wstring SmsCenter;
    std::wstring IPConnect;
    std::wstring IPConfig;
    std::wstring UserNameConfig;
    std::wstring PasswordConfig;
    std::wstring UserNameApn;
    std::wstring PasswordApn;
    std::array<std::wstring, kSmsCount> SmsNumbers;
};

struct ExtraSettings {
    std::wstring Latitude;
    std::wstring Longitude;
    std::wstring Altitude;
    std::wstring PSLevel;
    std::wstring ReportFile;
    std::wstring ModemDebug;
    std::wstring DataFormat2;
    std::wstring IP2;
    std::wstring UserName2;
    std::wstring Password2;
    std::wstring WmoId;
    std::wstring IPReport;
    std::wstring ReportServerType;
    std::wstring NetworkType;
};

struct PcLink {
    std::wstring PcComPort;
    std::wstring PcBaudRate;
    int32_t SetSystemTime = 0;
    std::wstring DeviceModel;
    // Entry n (1..255) is 1 when COM port n could be opened at the last New.
    std::array<int32_t, kComPortSlots> ComPortAvailable{};
    // Serial devices beyond the COMn names (USB adapters, by-id links) that could be
    // opened at the last New, by device path: kMaxSerialDevices of at most
    // kMaxSerialDevicePath characters each.
    std::vector<std::wstring> SerialDevices;
};
inline constexpr size_t kMaxSerialDevices = 256;
inline constexpr size_t kMaxSerialDevicePath = 256;

struct SensorEntry {
    std::wstring Kind;
    std::wstring Name;
    std::wstring Polarity;
    std::wstring Range;
    std::wstring Mode;
    int32_t Ratio = 0;
    int32_t Vect = 0;
    std::array<float, 4> Coefficients{};
    std::array<int32_t, kSensorChannels> Channels{};
};

struct SerialDriverEntry {
    int32_t Number = 0;  // 0 ends the list for every reader
    int32_t Kind = 0;    // 1: a sensor driver; 0: a value of the driver above it
    std::wstring Name;
};

struct ConfigurationStore {
    std::array<AnalogChannel, kAnalogCount> Analog;
    std::array<DigitalChannel, kDigitalCount> Digital;
    std::array<InternalChannel, kInternalSlots> Internal;
    std::array<SerialInput, kSerialSlots> Serial;
    std::array<OutputChannel, kOutputSlots> Output;
    std::array<PolynomialEntry, kPolynomialCount> Polynomial;
    std::array<WarningRule, kWarningCount> Warning;
    SystemSettings System;
    ModemSettings Modem;
    ExtraSettings Extra;
    PcLink Pc;
    std::array<SensorEntry, kSensorEntries> SensorLibrary;
    std::array<SerialDriverEntry, kDriverEntries> SerialDriverTable;
};

// Default names of the internal channels IIN1..IIN23.
extern const std::array<const wchar_t*, kInternalUsed> kInternalDefaultNames;

// Brings the store to the defaults of a new configuration. Keeps what New must not
// reset: warning recipients, EwsEnabled, Version, LoggerClock, SMS numbers,
// DeviceModel, the names of internal slots 24..32, the sensor entries' Mode and Vect,
// and the serial driver table. ComPortAvailable is left for the port probe to rebuild.
void ResetToDefaults(ConfigurationStore& store);

// What a retrieve clears before it asks the logger anything: what the logger's replies
// fill in, so that nothing the logger no longer holds is left from before.
void BlankForRetrieve(ConfigurationStore& store);

// The model name of a logger model code ("01".."13"), or nullptr for an unknown code.
const wchar_t* DeviceModelForCode(std::wstring_view code);

}  // namespace brennic
