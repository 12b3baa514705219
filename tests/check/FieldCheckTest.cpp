#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "check/FieldCheck.h"

using namespace brennic;

namespace {

const std::string kDigitsChar = "Not allowed character.\r\nUse only numbers 0..9.";
const std::string kIdentChar = "Not allowed character.\r\nUse only letters a..z, A..Z, numbers 0..9 or \"_\".";
const std::string kUnitsChar = "Not allowed character.\r\nUse only letters a..z, A..Z, numbers 0..9 or [ ].";
const std::string kRealChar = "Not allowed character.\r\nUse only numbers 0..9, sign and exponent.";
const std::string kHoursChar = "Not allowed character.\r\nUse only numbers 0..9 or decimal point.";
const std::string kFirst = "First character must be a letter a..z, A..Z.";
const std::string kLong = "Input too long.\r\nMaximum 7 characters allowed.";

// What an edit field does with a text: check it, and while it is faulty drop the last
// character and check again. Returns every message in order and the text that stays.
struct Reaction {
    std::vector<std::string> messages;
    std::wstring remaining;
};

Reaction React(int id, std::wstring text) {
    Reaction r;
    for (;;) {
        FieldCheckResult result = ValidateFieldText(id, text);
        r.messages.insert(r.messages.end(), result.messages.begin(), result.messages.end());
        if (!result.faulty) break;
        text.pop_back();
    }
    r.remaining = text;
    return r;
}

// Typing: each keystroke appends one character, and the field reacts to each change.
Reaction Type(int id, const std::wstring& keys) {
    Reaction r;
    for (wchar_t key : keys) {
        Reaction step = React(id, r.remaining + key);
        r.messages.insert(r.messages.end(), step.messages.begin(), step.messages.end());
        r.remaining = step.remaining;
    }
    return r;
}

}  // namespace

TEST(FieldCheck, EveryListedFieldHasItsCheck) {
    struct Case {
        int id;
        FieldCheck check;
    } cases[] = {{1316, FieldCheck::Identifier}, {1500, FieldCheck::Identifier}, {1347, FieldCheck::Identifier},
                 {1526, FieldCheck::Identifier}, {1073, FieldCheck::Units},      {1379, FieldCheck::Units},
                 {1545, FieldCheck::Units},      {1380, FieldCheck::Whole3600},  {1395, FieldCheck::Whole3600},
                 {1068, FieldCheck::Whole3600},  {1117, FieldCheck::Whole3600},  {1527, FieldCheck::Whole3600},
                 {1529, FieldCheck::Whole3600},  {1070, FieldCheck::Whole1440},  {1543, FieldCheck::Whole1440},
                 {1119, FieldCheck::Whole1440},  {1528, FieldCheck::Whole60},    {1067, FieldCheck::Real},
                 {1544, FieldCheck::Real},       {1116, FieldCheck::Real},       {1058, FieldCheck::Hours24}};
    for (const auto& c : cases) {
        auto check = FieldCheckForControl(c.id);
        ASSERT_TRUE(check.has_value()) << c.id;
        EXPECT_EQ(*check, c.check) << c.id;
    }
    // 117 fields, no id in two columns.
    const auto& ids = CheckedControlIds();
    EXPECT_EQ(ids.size(), 117u);
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());
    // The serial page's address fields are not checked.
    for (int id : {1397, 1066, 1069, 1071, 1324, 1000}) EXPECT_FALSE(FieldCheckForControl(id)) << id;
    EXPECT_FALSE(ValidateFieldText(1397, L"#!?").faulty);
}

TEST(FieldCheck, OnlyTheListedPagesFieldsReact) {
    struct Case {
        int page, id;
        bool reacts;
    } cases[] = {
        {5, 1316, true},  {7, 1526, true},  {6, 1073, true},  {6, 1380, true},   {7, 1527, true},
        {7, 1528, true},  {6, 1543, true},  {6, 1116, true},  {8, 1058, true},
        // the same ids on other pages are other controls and check nothing
        {8, 1070, false}, {8, 1073, false}, {8, 1067, false}, {7, 1543, false}, {5, 1526, false},
        {3, 1397, false}, {1, 1073, false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsCheckedEdit(c.page, c.id), c.reacts) << c.page << "/" << c.id;
    size_t listed = 0;
    for (int page = 1; page <= 10; ++page)
        for (int id : CheckedControlIds()) listed += IsCheckedEdit(page, id) ? 1 : 0;
    EXPECT_EQ(listed, CheckedControlIds().size());  // each of the listed fields on exactly one page
}

TEST(FieldCheck, SingleTextsGiveTheirMessages) {
    struct Case {
        int id;
        const wchar_t* text;
        std::vector<std::string> messages;
    } cases[] = {
        {1527, L"12", {}},
        {1527, L"12a", {kDigitsChar}},
        {1527, L"3601", {"Range 0..3600 allowed"}},
        {1527, L"3600", {}},
        {1527, L"3601a", {"Range 0..3600 allowed"}},  // the range ends the check at the first character
        {1527, L"a", {kDigitsChar}},                  // no number reads as 0, in range
        {1527, L"-1", {kDigitsChar, "Range 0..3600 allowed"}},
        {1527, L"", {}},
        {1543, L"1441", {"Range 0..1440 allowed"}},
        {1528, L"61", {"Range 0..60 allowed"}},
        {1528, L"6x0", {kDigitsChar}},
        {1058, L"24.9", {}},
        {1058, L"25", {"Range 0..24 allowed"}},
        {1058, L"2,5", {kHoursChar}},
        {1067, L"-1.5e+3", {}},
        {1067, L"1,5", {kRealChar}},
        {1067, L"1x2y", {kRealChar}},  // stops at the first fault
        {1316, L"Ab_9", {}},
        {1316, L"1", {kFirst}},
        {1316, L"#", {kIdentChar, kFirst}},
        {1316, L"#a", {kIdentChar, kFirst}},
        {1316, L"a#b!", {kIdentChar, kIdentChar}},  // every bad character has its box
        {1316, L"abcdefgh", {kLong}},
        {1316, L"a\u00e9", {kIdentChar}},  // letters beyond ASCII are not letters here
        {1073, L"[mm]", {}},
        {1073, L"m/s", {kUnitsChar}},
        {1073, L"12345678", {kLong}},
    };
    for (const auto& c : cases) {
        FieldCheckResult r = ValidateFieldText(c.id, c.text);
        EXPECT_EQ(r.messages, c.messages) << c.id << " " << c.text;
        EXPECT_EQ(r.faulty, !c.messages.empty()) << c.id;
    }
}

TEST(FieldCheck, OnlyTheFirst31CharactersAreChecked) {
    std::wstring text = L"a" + std::wstring(30, L'b') + L"#";  // the # is character 32
    FieldCheckResult r = ValidateFieldText(1316, text);
    EXPECT_EQ(r.messages, std::vector<std::string>{kLong});
    EXPECT_EQ(ValidateFieldText(1527, std::wstring(31, L'0') + L"x").messages, std::vector<std::string>{});
}

TEST(FieldCheck, TheFieldCorrectsItselfWhileTypingAndPasting) {
    struct Case {
        const char* what;
        int id;
        const wchar_t* input;
        bool pasted;
        std::vector<std::string> messages;
        const wchar_t* remaining;
    } cases[] = {
        {"typing 12a", 1380, L"12a", false, {kDigitsChar}, L"12"},
        {"typing 3601", 1380, L"3601", false, {"Range 0..3600 allowed"}, L"360"},
        {"typing a leading digit", 1316, L"1", false, {kFirst}, L""},
        {"typing an eighth character", 1316, L"abcdefgh", false, {kLong}, L"abcdefg"},
        {"pasting #a", 1316, L"#a", true, {kIdentChar, kFirst, kIdentChar, kFirst}, L""},
        {"pasting 12a34", 1527, L"12a34", true, {kDigitsChar, kDigitsChar, kDigitsChar}, L"12"},
        {"typing 24.9", 1058, L"24.9", false, {}, L"24.9"},
        {"typing 25", 1058, L"25", false, {"Range 0..24 allowed"}, L"2"},
        {"loading 5000", 1527, L"5000", true, {"Range 0..3600 allowed"}, L"500"},
    };
    for (const auto& c : cases) {
        Reaction r = c.pasted ? React(c.id, c.input) : Type(c.id, c.input);
        EXPECT_EQ(r.messages, c.messages) << c.what;
        EXPECT_EQ(r.remaining, std::wstring(c.remaining)) << c.what;
    }
}
