/*
 * Tests the check that an edit field runs on its text: which check the field table gives a field,
 * which messages a text earns and whether it counts as faulty. CheckOf looks the check up by
 * record and field name, and the local ValidateFieldText passes it on to the library. React builds
 * the field's correction loop on top of that, and Type feeds React one keystroke at a time. The
 * single-text tests call the check once, while the last test runs the loop and compares both the
 * messages and the text left over. The tests share nothing but constants, so their order does not
 * matter.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/check/FieldCheck.h"
#include "core/model/Fields.h"

using namespace brennic;

namespace {

const std::string kDigitsChar = "Not allowed character.\r\nUse only numbers 0..9.";
const std::string kIdentChar = "Not allowed character.\r\nUse only letters a..z, A..Z, numbers 0..9 or \"_\".";
const std::string kUnitsChar = "Not allowed character.\r\nUse only letters a..z, A..Z, numbers 0..9 or [ ].";
const std::string kRealChar = "Not allowed character.\r\nUse only numbers 0..9, sign and exponent.";
const std::string kHoursChar = "Not allowed character.\r\nUse only numbers 0..9 or decimal point.";
const std::string kFirst = "First character must be a letter a..z, A..Z.";
const std::string kLong = "Input too long.\r\nMaximum 7 characters allowed.";

// The fields whose edit fields check their text, by the check the field table gives them.
struct Named {
    const char* record;
    const char* field;
};
// The record belongs to the key because the same field name occurs in more than one record with
// different rules: ModemInterval is checked as Whole1440 in WarningRule but as Hours24 in
// ModemSettings.
constexpr Named kName{"SystemSettings", "Name"};
constexpr Named kMeasInterval{"SystemSettings", "MeasInterval"};
constexpr Named kMeasDelay{"SystemSettings", "MeasDelay"};
constexpr Named kAlias{"OutputChannel", "Alias"};
constexpr Named kUnits{"WarningRule", "Units"};
constexpr Named kRuleMeasInterval{"WarningRule", "MeasInterval"};
constexpr Named kRuleModemInterval{"WarningRule", "ModemInterval"};
constexpr Named kAlarm{"WarningRule", "Alarm"};
constexpr Named kModemInterval{"ModemSettings", "ModemInterval"};

// A pair that the table does not hold gives None, the same answer as a field that is listed
// without a check.
FieldCheck CheckOf(Named f) {
    const fields::FieldInfo* info = fields::FindField(f.record, f.field);
    return info ? info->check : FieldCheck::None;
}

// Shares its name with the library function and differs in the first argument: a Named is first
// turned into its check, then the qualified call reaches the library's version.
FieldCheckResult ValidateFieldText(Named f, std::wstring_view text) { return brennic::ValidateFieldText(CheckOf(f), text); }

// What an edit field does with a text: check it, and while it is faulty drop the last
// character and check again. Returns every message in order and the text that stays.
struct Reaction {
    std::vector<std::string> messages;
    std::wstring remaining;
};

Reaction React(Named id, std::wstring text) {
    Reaction r;
    // Each faulty round shortens the text by one character, so the loop ends at the latest on the
    // empty text. That relies on the check passing an empty text, since pop_back on an empty
    // string is undefined.
    for (;;) {
        FieldCheckResult result = ValidateFieldText(id, text);
        // Messages are added up over the rounds, so a fault that survives the dropping of a
        // character is reported again.
        r.messages.insert(r.messages.end(), result.messages.begin(), result.messages.end());
        if (!result.faulty) break;
        text.pop_back();
    }
    r.remaining = text;
    return r;
}

// Typing: each keystroke appends one character, and the field reacts to each change.
Reaction Type(Named id, const std::wstring& keys) {
    Reaction r;
    for (wchar_t key : keys) {
        // The key is added to what the field kept, not to what was typed so far. With 3601 the
        // field holds 360 when the 1 arrives, refuses 3601 and falls back to 360, with one
        // message.
        Reaction step = React(id, r.remaining + key);
        r.messages.insert(r.messages.end(), step.messages.begin(), step.messages.end());
        r.remaining = step.remaining;
    }
    return r;
}

}  // namespace

TEST(FieldCheck, EveryCheckedFieldHasItsCheck) {
    struct Case {
        Named field;
        FieldCheck check;
    } cases[] = {{kAlias, FieldCheck::Identifier},          {kName, FieldCheck::Identifier},
                 {kUnits, FieldCheck::Units},               {kRuleMeasInterval, FieldCheck::Whole3600},
                 {{"WarningRule", "LogInterval"}, FieldCheck::Whole3600},
                 {kMeasInterval, FieldCheck::Whole3600},    {{"SystemSettings", "LogInterval"}, FieldCheck::Whole3600},
                 {kRuleModemInterval, FieldCheck::Whole1440}, {kMeasDelay, FieldCheck::Whole60},
                 {kAlarm, FieldCheck::Real},                {kModemInterval, FieldCheck::Hours24}};
    for (const auto& c : cases) EXPECT_EQ(CheckOf(c.field), c.check) << c.field.record << "." << c.field.field;
}

TEST(FieldCheck, OtherFieldsTakeAnyText) {
    for (Named f : {Named{"SystemSettings", "RepInterval"}, Named{"SerialInput", "Address"},
                    Named{"ModemSettings", "ModemOnHour"}, Named{"WarningRule", "Input"},
                    Named{"SystemSettings", "Vref"}, Named{"ModemSettings", "APN"}}) {
        EXPECT_EQ(CheckOf(f), FieldCheck::None) << f.record << "." << f.field;
        // The text has no letter, digit, bracket, sign or point, so a field that did have one of
        // the character checks would refuse it.
        EXPECT_FALSE(ValidateFieldText(f, L"#!?").faulty) << f.field;
    }
}

TEST(FieldCheck, SingleTextsGiveTheirMessages) {
    struct Case {
        Named id;
        const wchar_t* text;
        // Compared whole and in order: for -1 the refused character comes before the range
        // message. The numeric checks stop at their first fault, so 1x2y gives one message, while
        // an alias such as a#b! gets one for each bad character.
        std::vector<std::string> messages;
    } cases[] = {
        {kMeasInterval, L"12", {}},
        {kMeasInterval, L"12a", {kDigitsChar}},
        {kMeasInterval, L"3601", {"Range 0..3600 allowed"}},
        {kMeasInterval, L"3600", {}},
        {kMeasInterval, L"3601a", {"Range 0..3600 allowed"}},  // the range ends the check at the first character
        {kMeasInterval, L"a", {kDigitsChar}},                  // no number reads as 0, in range
        {kMeasInterval, L"-1", {kDigitsChar, "Range 0..3600 allowed"}},
        {kMeasInterval, L"", {}},
        {kRuleModemInterval, L"1441", {"Range 0..1440 allowed"}},
        {kMeasDelay, L"61", {"Range 0..60 allowed"}},
        {kMeasDelay, L"6x0", {kDigitsChar}},
        {kModemInterval, L"24.9", {}},
        {kModemInterval, L"25", {"Range 0..24 allowed"}},
        {kModemInterval, L"2,5", {kHoursChar}},
        {kAlarm, L"-1.5e+3", {}},
        {kAlarm, L"1,5", {kRealChar}},
        {kAlarm, L"1x2y", {kRealChar}},  // stops at the first fault
        {kAlias, L"Ab_9", {}},
        {kAlias, L"1", {kFirst}},
        {kAlias, L"#", {kIdentChar, kFirst}},
        {kAlias, L"#a", {kIdentChar, kFirst}},
        {kAlias, L"a#b!", {kIdentChar, kIdentChar}},  // every bad character has its box
        {kAlias, L"abcdefgh", {kLong}},
        {kAlias, L"a\u00e9", {kIdentChar}},  // letters beyond ASCII are not letters here
        {kUnits, L"[mm]", {}},
        {kUnits, L"m/s", {kUnitsChar}},
        {kUnits, L"12345678", {kLong}},
    };
    for (const auto& c : cases) {
        FieldCheckResult r = ValidateFieldText(c.id, c.text);
        EXPECT_EQ(r.messages, c.messages) << c.id.field << " " << c.text;
        // A text is faulty exactly when it has a message; React depends on this to know when to
        // stop.
        EXPECT_EQ(r.faulty, !c.messages.empty()) << c.id.field;
    }
}

TEST(FieldCheck, OnlyTheFirst31CharactersAreChecked) {
    std::wstring text = L"a" + std::wstring(30, L'b') + L"#";  // the # is character 32
    FieldCheckResult r = ValidateFieldText(kAlias, text);
    // Only the length is reported. Had the # been looked at, the message about allowed characters
    // would be in the list too.
    EXPECT_EQ(r.messages, std::vector<std::string>{kLong});
    // 31 zeros read as 0, which is in range, and the x after them is character 32, so there is
    // nothing to report.
    EXPECT_EQ(ValidateFieldText(kMeasInterval, std::wstring(31, L'0') + L"x").messages, std::vector<std::string>{});
}

TEST(FieldCheck, TheFieldCorrectsItselfWhileTypingAndPasting) {
    struct Case {
        const char* what;
        Named id;
        const wchar_t* input;
        bool pasted;
        // Pasting checks the whole text first, so one bad character can be reported several times:
        // 12a34, 12a3 and 12a each give the digits message before 12 passes. Typing meets the a
        // once, as soon as it arrives.
        std::vector<std::string> messages;
        const wchar_t* remaining;
    } cases[] = {
        {"typing 12a", kRuleMeasInterval, L"12a", false, {kDigitsChar}, L"12"},
        {"typing 3601", kRuleMeasInterval, L"3601", false, {"Range 0..3600 allowed"}, L"360"},
        {"typing a leading digit", kAlias, L"1", false, {kFirst}, L""},
        {"typing an eighth character", kAlias, L"abcdefgh", false, {kLong}, L"abcdefg"},
        {"pasting #a", kAlias, L"#a", true, {kIdentChar, kFirst, kIdentChar, kFirst}, L""},
        {"pasting 12a34", kMeasInterval, L"12a34", true, {kDigitsChar, kDigitsChar, kDigitsChar}, L"12"},
        {"typing 24.9", kModemInterval, L"24.9", false, {}, L"24.9"},
        {"typing 25", kModemInterval, L"25", false, {"Range 0..24 allowed"}, L"2"},
        {"loading 5000", kMeasInterval, L"5000", true, {"Range 0..3600 allowed"}, L"500"},
    };
    for (const auto& c : cases) {
        Reaction r = c.pasted ? React(c.id, c.input) : Type(c.id, c.input);
        EXPECT_EQ(r.messages, c.messages) << c.what;
        EXPECT_EQ(r.remaining, std::wstring(c.remaining)) << c.what;
    }
}
