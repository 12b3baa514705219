#pragma once

// The checks that some edit fields run on every change of their text. The check is
// chosen by the control id alone; the result says whether the text is faulty and which
// messages the user must see, in order. Showing them is the window's job.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brennic {

// None: the field takes any text.
enum class FieldCheck { None, Identifier, Units, Whole3600, Whole1440, Whole60, Real, Hours24 };

struct FieldCheckResult {
    bool faulty = false;
    std::vector<std::string> messages;  // one message box each, in this order
};

// Which check an edit field with this control id uses; nullopt when it has none.
std::optional<FieldCheck> FieldCheckForControl(int controlId);

// Every control id that has a check, in the order of the check table.
const std::vector<int>& CheckedControlIds();

// Whether the edit field `controlId` of page `pageNumber` checks its text while typing.
bool IsCheckedEdit(int pageNumber, int controlId);

FieldCheckResult RunFieldCheck(FieldCheck check, std::wstring_view text);

// The check of `controlId` on the first 31 characters of `text`. An id without a
// check is never faulty.
FieldCheckResult ValidateFieldText(int controlId, std::wstring_view text);

}  // namespace brennic
