#include "check/FieldCheck.h"

#include <algorithm>
#include <cstdint>
#include <map>

namespace brennic {

namespace {

constexpr size_t kCheckedLength = 31;
constexpr size_t kMaxNameLength = 7;

const char* const kIdentifierCharText =
    "Not allowed character.\r\nUse only letters a..z, A..Z, numbers 0..9 or \"_\".";
const char* const kUnitsCharText = "Not allowed character.\r\nUse only letters a..z, A..Z, numbers 0..9 or [ ].";
const char* const kDigitsCharText = "Not allowed character.\r\nUse only numbers 0..9.";
const char* const kRealCharText = "Not allowed character.\r\nUse only numbers 0..9, sign and exponent.";
const char* const kHoursCharText = "Not allowed character.\r\nUse only numbers 0..9 or decimal point.";
const char* const kFirstLetterText = "First character must be a letter a..z, A..Z.";
const char* const kTooLongText = "Input too long.\r\nMaximum 7 characters allowed.";

struct CheckGroup {
    FieldCheck check;
    int page;  // the page whose edit fields these are (5 output, 6 early warning, 7 system, 8 modem)
    std::vector<int> ids;
};

// The fields of the output, early-warning, system and modem pages, column by column.
const std::vector<CheckGroup>& CheckTable() {
    static const std::vector<CheckGroup> table = {
        {FieldCheck::Identifier, 5,
         {1316, 1317, 1318, 1319, 1320, 1321, 1322, 1323, 1500, 1325, 1326, 1327, 1328, 1329, 1330, 1331, 1332,
          1333, 1334, 1335, 1336, 1337, 1338, 1339, 1340, 1341, 1342, 1343, 1344, 1345, 1346, 1347}},
        {FieldCheck::Identifier, 7, {1526}},
        {FieldCheck::Units, 6,
         {1073, 1164, 1166, 1211, 1212, 1213, 1214, 1215, 1219, 1220, 1221, 1545, 1222, 1223, 1224, 1379}},
        {FieldCheck::Whole3600, 6,
         {1380, 1381, 1382, 1383, 1384, 1385, 1386, 1387, 1388, 1389, 1390, 1391, 1392, 1393, 1394, 1395,
          1068, 1074, 1077, 1080, 1083, 1086, 1089, 1092, 1095, 1098, 1101, 1104, 1107, 1110, 1114, 1117}},
        {FieldCheck::Whole3600, 7, {1527, 1529}},
        {FieldCheck::Whole1440, 6,
         {1070, 1075, 1078, 1081, 1084, 1087, 1090, 1093, 1096, 1099, 1102, 1543, 1108, 1112, 1115, 1119}},
        {FieldCheck::Whole60, 7, {1528}},
        {FieldCheck::Real, 6,
         {1067, 1072, 1076, 1079, 1082, 1085, 1088, 1091, 1094, 1097, 1100, 1544, 1106, 1109, 1113, 1116}},
        {FieldCheck::Hours24, 8, {1058}},
    };
    return table;
}

bool IsAsciiLetter(wchar_t c) { return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z'); }
bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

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

struct Range {
    int64_t high;
    const char* message;
};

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
        value = std::min<int64_t>(value * 10 + (text[i] - L'0'), INT64_C(1) << 40);
    }
    return negative ? -value : value;
}

FieldCheckResult CheckNameLike(FieldCheck check, std::wstring_view text) {
    FieldCheckResult result;
    for (size_t i = 0; i < text.size(); ++i) {
        if (!Allowed(check, text[i])) result.messages.push_back(CharacterMessage(check));
        if (i == 0 && check == FieldCheck::Identifier && !IsAsciiLetter(text[0]))
            result.messages.push_back(kFirstLetterText);
    }
    if (text.size() > kMaxNameLength) result.messages.push_back(kTooLongText);
    result.faulty = !result.messages.empty();
    return result;
}

// These checks stop at the first character where the character test or the range test
// fails, so one run shows at most one message of each kind.
FieldCheckResult CheckNumberLike(FieldCheck check, std::wstring_view text) {
    FieldCheckResult result;
    std::optional<Range> range = RangeOf(check);
    for (wchar_t c : text) {
        bool failed = false;
        if (!Allowed(check, c)) {
            result.messages.push_back(CharacterMessage(check));
            failed = true;
        }
        if (range) {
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

std::optional<FieldCheck> FieldCheckForControl(int controlId) {
    static const std::map<int, FieldCheck> byId = [] {
        std::map<int, FieldCheck> m;
        for (const auto& group : CheckTable())
            for (int id : group.ids) m.emplace(id, group.check);
        return m;
    }();
    auto it = byId.find(controlId);
    if (it == byId.end()) return std::nullopt;
    return it->second;
}

const std::vector<int>& CheckedControlIds() {
    static const std::vector<int> ids = [] {
        std::vector<int> all;
        for (const auto& group : CheckTable()) all.insert(all.end(), group.ids.begin(), group.ids.end());
        return all;
    }();
    return ids;
}

bool IsCheckedEdit(int pageNumber, int controlId) {
    // Ids repeat across pages (a modem page field may carry an early-warning column's
    // id), so which fields react is decided per page; which check runs, by id alone.
    for (const auto& group : CheckTable())
        if (group.page == pageNumber &&
            std::find(group.ids.begin(), group.ids.end(), controlId) != group.ids.end())
            return true;
    return false;
}

FieldCheckResult RunFieldCheck(FieldCheck check, std::wstring_view text) {
    if (check == FieldCheck::None) return {};
    if (check == FieldCheck::Identifier || check == FieldCheck::Units) return CheckNameLike(check, text);
    return CheckNumberLike(check, text);
}

FieldCheckResult ValidateFieldText(int controlId, std::wstring_view text) {
    std::optional<FieldCheck> check = FieldCheckForControl(controlId);
    if (!check) return {};
    return RunFieldCheck(*check, text.substr(0, std::min(text.size(), kCheckedLength)));
}

}  // namespace brennic
