#pragma once

// The words of the pages the report and `check` speak of, stated once: each group's
// title, its column headings, its row labels with their units, and which of them the
// product shows (its device profile hides the rest). The window builds its forms from
// these words, the report lists them and `check` names a field by them, so a caption
// changed here changes in all three.
//
// Words the window translates are marked with BRENNIC_TRANSLATE_NOOP("Pages", ...); the
// window's translation tool reads this file for them. Logger keys, channel names and
// units are left unmarked and read the same in every language.

#include <array>
#include <span>
#include <string>

#define BRENNIC_TRANSLATE_NOOP(context, text) text

namespace brennic::captions {

struct Heading {
    const char* text;
    bool shown = true;
    // The field table's name of the field the column shows, where a check names it.
    const char* field = nullptr;
};

struct Row {
    const char* label;
    const char* unit = nullptr;  // shown after the field
    bool shown = true;
    const char* field = nullptr;  // as Heading::field
};

// A group of a page. A group of channels labels its rows with a prefix and the channel
// number ("SIN1"); a group of settings lists its rows.
struct Group {
    const char* title;
    std::span<const Heading> headings;
    const char* rowPrefix = nullptr;
    std::span<const Row> rows = {};
};

// A channel row's label: "SIN1" for the first row of the serial inputs.
std::string ChannelLabel(const Group& group, size_t index);

// A heading on one line ("MEASINT\n[sec]" is "MEASINT [sec]").
std::string OneLine(const char* text);

// The pages as the toolbar names them (the window translates them in the context
// "PageName", as it shows them).
inline constexpr const char* kAnalogPageName = BRENNIC_TRANSLATE_NOOP("PageName", "Analog");
inline constexpr const char* kDigitalPageName = BRENNIC_TRANSLATE_NOOP("PageName", "Digital");
inline constexpr const char* kSerialPageName = BRENNIC_TRANSLATE_NOOP("PageName", "Serial");
inline constexpr const char* kInternalPageName = BRENNIC_TRANSLATE_NOOP("PageName", "Internal");
inline constexpr const char* kOutputPageName = BRENNIC_TRANSLATE_NOOP("PageName", "Output");
inline constexpr const char* kEwsPageName = BRENNIC_TRANSLATE_NOOP("PageName", "EWS");
inline constexpr const char* kSystemPageName = BRENNIC_TRANSLATE_NOOP("PageName", "System");
inline constexpr const char* kModemPageName = BRENNIC_TRANSLATE_NOOP("PageName", "Modem");
inline constexpr const char* kLivePageName = BRENNIC_TRANSLATE_NOOP("PageName", "LiveView");
inline constexpr const char* kExtraPageName = BRENNIC_TRANSLATE_NOOP("PageName", "Extra");

inline constexpr Heading kSerialHeadings[] = {{BRENNIC_TRANSLATE_NOOP("Pages", "MEASURE")},
                                              {"COM"},
                                              {"BRATE"},
                                              {BRENNIC_TRANSLATE_NOOP("Pages", "BITS")},
                                              {BRENNIC_TRANSLATE_NOOP("Pages", "PARITY")},
                                              {"STOPB"},
                                              {BRENNIC_TRANSLATE_NOOP("Pages", "DRIVER")},
                                              {BRENNIC_TRANSLATE_NOOP("Pages", "ADDRESS")}};
inline constexpr Group kSerial{BRENNIC_TRANSLATE_NOOP("Pages", "SERIAL"), kSerialHeadings, "SIN"};

// The internal page's last column holds a hint for some rows and has no heading.
inline constexpr Heading kInternalHeadings[] = {{BRENNIC_TRANSLATE_NOOP("Pages", "INPUT1")},
                                                {BRENNIC_TRANSLATE_NOOP("Pages", "INPUT2")},
                                                {BRENNIC_TRANSLATE_NOOP("Pages", "OUTPUT")},
                                                {BRENNIC_TRANSLATE_NOOP("Pages", "SENSOR")},
                                                {"POLY"}};
inline constexpr Group kInternal{BRENNIC_TRANSLATE_NOOP("Pages", "INTERNAL"), kInternalHeadings, "IIN"};

// Each internal channel's sensor, and what the product shows of its row.
struct InternalChannelCaption {
    const char* sensor;
    bool shown;
    bool input1Shown, input2Shown;
};
inline constexpr std::array<InternalChannelCaption, 23> kInternalChannels{{
    {"V3V", true, false, false},         {"VRTC", false, false, false},    {"VPOWER", true, false, false},
    {"VOUT", true, false, false},        {"VMAIN", true, false, false},    {"PA", true, false, false},
    {"GSM", true, false, false},         {"RG10M", false, false, false},   {"RG1H", false, false, false},
    {"RG6H", false, false, false},       {"RG24H", false, false, false},   {"A-B", true, true, true},
    {"IIN13", true, true, false},        {"IIN14", true, true, false},     {"TD", false, false, false},
    {"QNH", false, false, false},        {"ACCU", false, false, false},    {"SUM1_24H", false, false, false},
    {"SUM2_24H", false, false, false},   {"SUND", true, false, false},     {"SUND_POT", true, false, false},
    {"ETO_PENMANN", true, false, false}, {"RAIN_INT", true, false, false},
}};

inline constexpr Heading kOutputHeadings[] = {{BRENNIC_TRANSLATE_NOOP("Pages", "INPUT")},
                                              {"MIN"},
                                              {"MAX"},
                                              {"SDEV"},
                                              {"VECT", false},
                                              {"POLY"},
                                              {"ALIAS", true, "Alias"}};
inline constexpr Group kOutput{BRENNIC_TRANSLATE_NOOP("Pages", "OUTPUT"), kOutputHeadings, "OUT"};

inline constexpr Heading kPolynomialHeadings[] = {{"A0"}, {"A1"}, {"A2"}, {"A3"}};
inline constexpr Group kPolynomial{"Pn = A0 + A1*x + A2*x^2 + A3*x^3", kPolynomialHeadings, "P"};

inline constexpr Heading kWarningHeadings[] = {{BRENNIC_TRANSLATE_NOOP("Pages", "INPUT")},
                                               {BRENNIC_TRANSLATE_NOOP("Pages", "TYPE")},
                                               {"MEASINT\n[sec]", true, "MeasInterval"},
                                               {"LOGINT\n[sec]", true, "LogInterval"},
                                               {"MODEMINT\n[min]", true, "ModemInterval"},
                                               {BRENNIC_TRANSLATE_NOOP("Pages", "ALARM"), true, "Alarm"},
                                               {BRENNIC_TRANSLATE_NOOP("Pages", "UNITS"), true, "Units"}};
inline constexpr Group kWarning{BRENNIC_TRANSLATE_NOOP("Pages", "EARLY WARNING SYSTEM"), kWarningHeadings,
                                "EWS"};

inline constexpr Row kSystemRows[] = {
    {"SN"},
    {BRENNIC_TRANSLATE_NOOP("Pages", "Firmware")},
    {BRENNIC_TRANSLATE_NOOP("Pages", "Name"), nullptr, true, "Name"},
    {"MeasInterval", "sec", true, "MeasInterval"},
    {"MeasDelay", "sec", true, "MeasDelay"},
    {"LogInterval", "sec", true, "LogInterval"},
    {"RepInterval", "sec"},
    {"Vref", "mV"},
    {"Serial1", "bps", false},
    {"Serial2", "bps", false},
    {"DataFormat"},
    {"RS485", nullptr, false},
    {"RS485Address", nullptr, false},
    {"Echo", nullptr, false},
    {"Poll", nullptr, false},
    {"EWS", nullptr, false},
    {BRENNIC_TRANSLATE_NOOP("Pages", "Date")},
    {BRENNIC_TRANSLATE_NOOP("Pages", "Time")},
    {"DisplaySize", nullptr, false},
};
inline constexpr Group kSystem{BRENNIC_TRANSLATE_NOOP("Pages", "SYSTEM"), {}, nullptr, kSystemRows};
// The check box at the end of the time row.
inline constexpr const char* kSetTime = BRENNIC_TRANSLATE_NOOP("Pages", "Set Time");

inline constexpr Row kModemRows[] = {
    {"ModemInterval", "hr", true, "ModemInterval"},
    {"ModemOnTime"},
    {"ModemOnDuration", "min"},
    {"ModemPIN"},
    {"APN"},
    {"IP"},
    {"EmailFrom"},
    {"EmailTo"},
    {"UserName"},
    {"Password"},
    {"TimeServer"},
    {"TimeZone", "hr"},
    {"ModemMode"},
    {BRENNIC_TRANSLATE_NOOP("Pages", "SMS Center")},
    {"IPConnect"},
    {"IPConfig"},
    {"UserNameConfig"},
    {"PasswordConfig"},
    {"UserNameApn"},
    {"PasswordApn"},
};
inline constexpr Group kModem{BRENNIC_TRANSLATE_NOOP("Pages", "MODEM"), {}, nullptr, kModemRows};

}  // namespace brennic::captions
