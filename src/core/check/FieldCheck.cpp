/*
 * Checks the text of an input field and collects the messages to show for it. ValidateFieldText
 * cuts the text to its first 31 characters, and RunFieldCheck sends it to one of two routines.
 * Names and units are examined to the end and can gather many messages; numbers stop at the first
 * failing character. Both routines take their allowed characters and the matching message from the
 * same pair of switches, so a new kind of check needs an entry in each.
 */
#include "core/check/FieldCheck.h"

#include <algorithm>
#include <cstdint>

namespace brennic {

namespace {

constexpr size_t kCheckedLength = 31;
// The limit is also spelled out in kTooLongText, so the two must change together.
constexpr size_t kMaxNameLength = 7;

const char* const kIdentifierCharText =
    "Not allowed character.\r\nUse only letters a..z, A..Z, numbers 0..9 or \"_\".";
const char* const kUnitsCharText = "Not allowed character.\r\nUse only letters a..z, A..Z, numbers 0..9 or [ ].";
const char* const kDigitsCharText = "Not allowed character.\r\nUse only numbers 0..9.";
const char* const kRealCharText = "Not allowed character.\r\nUse only numbers 0..9, sign and exponent.";
const char* const kHoursCharText = "Not allowed character.\r\nUse only numbers 0..9 or decimal point.";
const char* const kFirstLetterText = "First character must be a letter a..z, A..Z.";
const char* const kTooLongText = "Input too long.\r\nMaximum 7 characters allowed.";

bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// None allows no character, but RunFieldCheck returns before it could get here.
bool Allowed(FieldCheck check, wchar_t c) {
    switch (check) {
        case FieldCheck::Identifier:
            return IsAsciiLetter(c) || IsAsciiDigit(c) || c == L'_';
        case FieldCheck::Units:
            return IsAsciiLetter(c) || IsAsciiDigit(c) || c == L'[' || c == L']';
        case FieldCheck::Whole3600:
        case FieldCheck::Whole1440:
        case FieldCheck::Whole60:
            return IsAsciiDigit(c);
        case FieldCheck::Real:
            return IsAsciiDigit(c) || c == L'+' || c == L'-' || c == L'.' || c == L'e' || c == L'E';
        case FieldCheck::Hours24:
            return IsAsciiDigit(c) || c == L'.';
        case FieldCheck::None:
            break;
    }
    return false;
}

const char* CharacterMessage(FieldCheck check) {
    switch (check) {
        case FieldCheck::Identifier:
            return kIdentifierCharText;
        case FieldCheck::Units:
            return kUnitsCharText;
        case FieldCheck::Whole3600:
        case FieldCheck::Whole1440:
        case FieldCheck::Whole60:
            return kDigitsCharText;
        case FieldCheck::Real:
            return kRealCharText;
        case FieldCheck::Hours24:
            return kHoursCharText;
        case FieldCheck::None:
            break;
    }
    return "";
}

// Only the upper limit is stored; the lower one is 0 for every range and is tested in
// CheckNumberLike. The message repeats the limit as text.
struct Range {
    int64_t high;
    const char* message;
};

// Real has no range and falls to the default, so only its characters are tested.
std::optional<Range> RangeOf(FieldCheck check) {
    switch (check) {
        case FieldCheck::Whole3600:
            return Range{3600, "Range 0..3600 allowed"};
        case FieldCheck::Whole1440:
            return Range{1440, "Range 0..1440 allowed"};
        case FieldCheck::Whole60:
            return Range{60, "Range 0..60 allowed"};
        case FieldCheck::Hours24:
            return Range{24, "Range 0..24 allowed"};
        default:
            return std::nullopt;
    }
}

// The leading whole number: optional sign, then digits, stopping at anything else; no
// number reads as 0. The text is at most 31 characters, so clamping keeps it exact
// enough for any range test.
int64_t LeadingWholeNumber(std::wstring_view text) {
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) {
        negative = text[i] == L'-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
        // Clamping at each step keeps the next multiplication by ten well inside 64 bits, where 30
        // digits would otherwise overflow. The cap of 2^40 lies far above the largest limit, 3600,
        // so a clamped value still fails the range test.
        value = std::min<int64_t>(value * 10 + (text[i] - L'0'), INT64_C(1) << 40);
    }
    return negative ? -value : value;
}

FieldCheckResult CheckNameLike(FieldCheck check, std::wstring_view text) {
    FieldCheckResult result;
    for (size_t i = 0; i < text.size(); ++i) {
        // Each bad character adds its own message, so the same text can appear several times.
        if (!Allowed(check, text[i])) result.messages.push_back(CharacterMessage(check));
        // A separate test from the one above: as an Identifier, "9a" gets only this message, while
        // "-a" gets both for its first character.
        if (i == 0 && check == FieldCheck::Identifier && !IsAsciiLetter(text[0]))
            result.messages.push_back(kFirstLetterText);
    }
    if (text.size() > kMaxNameLength) result.messages.push_back(kTooLongText);
    // An empty text yields no message and is not faulty.
    result.faulty = !result.messages.empty();
    return result;
}

// These checks stop at the first character where the character test or the range test
// fails, so one run shows at most one message of each kind.
FieldCheckResult CheckNumberLike(FieldCheck check, std::wstring_view text) {
    FieldCheckResult result;
    std::optional<Range> range = RangeOf(check);
    // An empty text never enters the loop, so it passes without a range test.
    for (wchar_t c : text) {
        bool failed = false;
        if (!Allowed(check, c)) {
            result.messages.push_back(CharacterMessage(check));
            failed = true;
        }
        if (range) {
            // The value comes from the whole text, not from the characters seen so far, so a range
            // failure shows at the first character. For Whole3600, "3700" stops at the "3" with
            // the range message alone. For Whole60, "-5" stops at the sign with both messages, as
            // the sign is not allowed and the value is below 0.
            int64_t value = LeadingWholeNumber(text);
            if (value < 0 || value > range->high) {
                result.messages.push_back(range->message);
                failed = true;
            }
        }
        if (failed) break;
    }
    result.faulty = !result.messages.empty();
    return result;
}

}  // namespace

FieldCheckResult RunFieldCheck(FieldCheck check, std::wstring_view text) {
    // No check is wanted, so the text is not looked at and the result is a default one.
    if (check == FieldCheck::None) return {};
    if (check == FieldCheck::Identifier || check == FieldCheck::Units) return CheckNameLike(check, text);
    return CheckNumberLike(check, text);
}

FieldCheckResult ValidateFieldText(FieldCheck check, std::wstring_view text) {
    // Characters after the 31st are not examined. The cut still leaves more than 7, so an overlong
    // name keeps its length message.
    return RunFieldCheck(check, text.substr(0, std::min(text.size(), kCheckedLength)));
}

}  // namespace brennic
