/*
 * Tests the conversion between numbers and the text shown for them: strict parsing of whole
 * numbers and floats, short formatting, and the prompt for each numeric kind. A parser answers
 * with an empty optional for text it refuses, so a refusal stays distinct from a valid 0. The
 * formatting test also switches the process locale for two checks and sets it back.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <optional>

#include "core/check/NumericText.h"

using namespace brennic;

TEST(NumericText, WholeNumbersAreReadStrictly) {
    struct Case {
        const wchar_t* text;
        // One wide type holds the expected results of all three parsers, from INT32_MIN up to
        // 4294967295. An empty optional means that the parser refuses the text: 256 suits the int
        // and the unsigned but not the byte, and +7 only the int because of its sign.
        std::optional<int64_t> asInt, asUnsigned, asByte;
    } cases[] = {
        {L"42", 42, 42, 42},
        {L"  42\t", 42, 42, 42},
        {L"0", 0, 0, 0},
        {L" 00 ", 0, 0, 0},
        {L"-7", -7, std::nullopt, std::nullopt},
        {L"+7", 7, std::nullopt, std::nullopt},
        {L"-0", std::nullopt, std::nullopt, std::nullopt},  // zero must be written as 0
        {L"", std::nullopt, std::nullopt, std::nullopt},
        {L"   ", std::nullopt, std::nullopt, std::nullopt},
        {L"12a", std::nullopt, std::nullopt, std::nullopt},
        {L"1 2", std::nullopt, std::nullopt, std::nullopt},
        {L"255", 255, 255, 255},
        {L"256", 256, 256, std::nullopt},
        {L"2147483647", 2147483647, 2147483647, std::nullopt},
        {L"2147483648", std::nullopt, 2147483648, std::nullopt},
        {L"-2147483648", INT32_MIN, std::nullopt, std::nullopt},
        {L"4294967295", std::nullopt, 4294967295, std::nullopt},
        {L"4294967296", std::nullopt, std::nullopt, std::nullopt},
        {L"99999999999999999999999", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        auto i = ParseInt(c.text);
        auto u = ParseUnsigned(c.text);
        auto b = ParseByte(c.text);
        // The result is widened to the table's type before comparing, with a refusal carried over
        // as an empty optional.
        EXPECT_EQ(i ? std::optional<int64_t>(*i) : std::nullopt, c.asInt) << "int " << c.text;
        EXPECT_EQ(u ? std::optional<int64_t>(*u) : std::nullopt, c.asUnsigned) << "unsigned " << c.text;
        EXPECT_EQ(b ? std::optional<int64_t>(*b) : std::nullopt, c.asByte) << "byte " << c.text;
    }
}

TEST(NumericText, FloatsAreReadAsPlainDecimals) {
    struct Case {
        const wchar_t* text;
        std::optional<float> value;
    } cases[] = {
        {L"2500", 2500.0f},  {L" 1.5 ", 1.5f},         {L"-2e-3", -2e-3f},      {L"0", 0.0f},
        {L"0.0", 0.0f},      {L".5", 0.5f},            {L".0", std::nullopt},   {L"-0", std::nullopt},
        {L"", std::nullopt}, {L"1,5", std::nullopt},   {L"nan", std::nullopt},  {L"inf", std::nullopt},
        {L"0x10", std::nullopt}, {L"1e", std::nullopt}, {L"1e50", std::nullopt}, {L"3.", 3.0f},
    };
    // Values are compared exactly, without a tolerance. Zero has its own rule here: 0 and 0.0 are
    // read, but .0 and -0 are refused, although .5 is accepted.
    for (const auto& c : cases) EXPECT_EQ(ParseFloat(c.text), c.value) << c.text;
}

TEST(NumericText, StoredNumbersShowInTheirShortForm) {
    EXPECT_EQ(FormatFloat(2500.0f), L"2500");
    EXPECT_EQ(FormatFloat(1.0f), L"1");
    EXPECT_EQ(FormatFloat(0.0f), L"0");
    EXPECT_EQ(FormatFloat(0.1f), L"0.1");
    // Six significant digits are kept, so 1234567 is rounded to 1.23457 and moves to exponent
    // form.
    EXPECT_EQ(FormatFloat(1234567.0f), L"1.23457e+06");
    EXPECT_EQ(FormatFloat(-0.000125f), L"-0.000125");
    EXPECT_EQ(FormatInt(-42), L"-42");
    EXPECT_EQ(FormatUnsigned(4294967295u), L"4294967295");
    // A desktop with a decimal comma still shows and reads a point.
    const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
    // setlocale returns null when the system lacks the German locale. The two checks then run
    // under the locale already in force and still have to hold.
    EXPECT_EQ(FormatFloat(2.5f), L"2.5");
    EXPECT_EQ(ParseFloat(L"2.5"), 2.5f);
    // The locale belongs to the whole process, so it is put back for the tests that run after this
    // one. The checks above are EXPECTs, which do not return early, so this line is reached even
    // if they fail.
    if (set) std::setlocale(LC_ALL, "C");
}

TEST(NumericText, EveryKindHasItsPrompt) {
    // STREQ compares the characters; EXPECT_EQ on two C strings would compare their addresses.
    EXPECT_STREQ(NumericPrompt(NumericKind::Int), "Enter an integer.");
    EXPECT_STREQ(NumericPrompt(NumericKind::Unsigned), "Enter a positive integer.");
    EXPECT_STREQ(NumericPrompt(NumericKind::Byte), "Enter an integer between 0 and 255.");
    EXPECT_STREQ(NumericPrompt(NumericKind::Float), "Enter a number.");
}
