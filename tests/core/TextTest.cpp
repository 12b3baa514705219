/*
 * Tests the text helpers: reading numbers from loose text, formatting and appending them,
 * converting between UTF-8, wide and byte strings, and splitting lines. The append functions are
 * held against FormatC or std::to_string as a reference, and each starts from a short prefix in
 * places to show that existing text is kept.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <clocale>

#include "core/util/Text.h"

using namespace brennic;

TEST(Text, ReadIntBehavesLikeAtoiWithoutOverflow) {
    struct Case {
        const char* text;
        int32_t value;
        bool found;
    } cases[] = {{"  42abc", 42, true},   {"-7", -7, true},           {"+3:", 3, true},
                 {"abc", 0, false},       {"", 0, false},             {"- 5", 0, false},
                 {"99999999999", INT32_MAX, true}, {"-99999999999", INT32_MIN, true}};
    for (const auto& c : cases) {
        // Starts as the opposite of the expected flag, so a ReadInt that never writes it fails
        // every row.
        bool found = !c.found;
        EXPECT_EQ(ReadInt(std::string_view(c.text), &found), c.value) << c.text;
        EXPECT_EQ(found, c.found) << c.text;
    }
}

TEST(Text, ReadRealIsPlainDecimalOnly) {
    EXPECT_DOUBLE_EQ(ReadReal(std::string_view(" 1.5 hr")), 1.5);
    EXPECT_DOUBLE_EQ(ReadReal(std::string_view("-2e-3")), -2e-3);
    // An exponent mark without digits is not part of the number, so reading stops after the 3.
    EXPECT_DOUBLE_EQ(ReadReal(std::string_view("3e")), 3.0);
    EXPECT_DOUBLE_EQ(ReadReal(std::string_view(".5")), 0.5);
    bool found = true;
    EXPECT_EQ(ReadReal(std::string_view("nan"), &found), 0.0);
    EXPECT_FALSE(found);
    // Reads the 0 and stops at the x; strtod would take this as hexadecimal 16.
    EXPECT_EQ(ReadReal(std::string_view("0x10")), 0.0);
}

TEST(Text, NumbersIgnoreTheProcessLocale) {
    // A desktop session may run with a decimal comma; the logger never does.
    const char* set = std::setlocale(LC_ALL, "de_DE.UTF-8");
    EXPECT_EQ(FormatC("%4.3f", 2500.0), "2500.000");
    EXPECT_DOUBLE_EQ(ReadReal(std::string_view("1.25")), 1.25);
    std::wstring appended = L"x=";
    AppendRealC(appended, "%1.7g", -1.25e-05);
    EXPECT_EQ(appended, L"x=-1.25e-05");
    // setlocale returns null when the locale is not installed, and then nothing has changed. The
    // locale is process-wide, so it must be put back for later tests; the checks above use EXPECT,
    // which does not return early and skip this line.
    if (set) std::setlocale(LC_ALL, "C");
}

TEST(Text, AppendedNumbersMatchTheirPrintfForm) {
    // INT64_MIN has no positive counterpart in int64_t, so an AppendInt that simply negates its
    // argument would overflow on it.
    for (int64_t v : {int64_t{0}, int64_t{7}, int64_t{-2000000000}, int64_t{INT32_MIN}, int64_t{INT32_MAX}, INT64_MIN}) {
        std::wstring out = L"n ";
        AppendInt(out, v);
        EXPECT_EQ(out, L"n " + WidenBytes(std::to_string(v))) << v;
    }
    std::wstring longer;
    // The result has 205 characters: 201 digits, the point and three decimals.
    AppendRealC(longer, "%1.3f", 1e200);  // beyond the stack buffer
    EXPECT_EQ(longer, WidenBytes(FormatC("%1.3f", 1e200)));
}

TEST(Text, AppendedRealsMatchPrintfForEveryFloat) {
    // The field table's formats, over special values and a sweep of float bit patterns
    // (every sign, exponent and a spread of mantissas), against printf itself.
    const char* formats[] = {"%1.7g", "%4.3f", "%1.3f", "%9.3f", "%.3f", "%04.3f", "%+1.3f"};
    std::vector<double> values = {0.0,   -0.0,   0.5,  -0.5,     2500.0, 1e-5, -1.25e-05, 9.9999995, 0.00010000001,
                                  1e16,  123456789.0,  0.0005, 0.0015, 2.5e-4, 1e200,
                                  std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
                                  std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::max()};
    for (uint32_t bits = 0; bits < 0xFFFF0000u; bits += 0x000A3B71u) {
        float f;
        // Copies the bit pattern into the float; a numeric conversion would give the value of the
        // integer instead.
        std::memcpy(&f, &bits, sizeof f);
        values.push_back(static_cast<double>(f));
    }
    for (const char* format : formats) {
        for (double v : values) {
            std::wstring out = L"x";
            AppendRealC(out, format, v);
            // Comparing text lets NaN be checked too, which never equals itself as a number.
            // ASSERT stops at the first mismatch instead of reporting thousands, and %a shows the
            // exact value.
            ASSERT_EQ(out, L"x" + WidenBytes(FormatC(format, v))) << format << " " << FormatC("%a", v);
        }
    }
}

TEST(Text, Utf8RoundTripAndInvalidBytes) {
    std::wstring w = L"Z\u00fcrich \u65e5\U0001F600";
    EXPECT_EQ(Utf8ToWide(WideToUtf8(w)), w);
    // The literal is split because \x takes every hex digit that follows and would swallow the b.
    EXPECT_EQ(Utf8ToWide("a\xff" "b"), L"a\ufffd" L"b");
    // A three-byte sequence cut short gives one replacement character for each stray byte, not one
    // for the whole.
    EXPECT_EQ(Utf8ToWide("\xe6\x97"), L"\ufffd\ufffd");
}

TEST(Text, NarrowRefusesWideCharacters) {
    EXPECT_EQ(NarrowToBytes(L"caf\u00e9").value(), "caf\xe9");
    // U+0100 is the first character past the single-byte range, so the result is empty rather than
    // a substitute.
    EXPECT_FALSE(NarrowToBytes(L"\u0100").has_value());
}

TEST(Text, NonEmptyLinesSplitAtAnyLineEnd) {
    using Lines = std::vector<std::string>;
    EXPECT_EQ(NonEmptyLines(""), Lines{});
    EXPECT_EQ(NonEmptyLines("\r\n\n"), Lines{});
    EXPECT_EQ(NonEmptyLines("one"), Lines{"one"});
    // CRLF, a lone CR and a lone LF each end a line. The outer parentheses keep the macro from
    // splitting its arguments at the commas.
    EXPECT_EQ(NonEmptyLines("a\r\nb\rc\n\nd\n"), (Lines{"a", "b", "c", "d"}));
    // Only truly empty lines are dropped; spaces are neither trimmed nor counted as empty.
    EXPECT_EQ(NonEmptyLines("\n x \n"), Lines{" x "});
}
