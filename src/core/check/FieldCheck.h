#pragma once

// The checks that some edit fields run on every change of their text. Which check a
// field runs is a fact of the store field it shows (model/Fields); the result says
// whether the text is faulty and which messages the user must see, in order. Showing
// them is the window's job.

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

FieldCheckResult RunFieldCheck(FieldCheck check, std::wstring_view text);

// `check` on the first 31 characters of `text`: what an edit field runs on every change.
FieldCheckResult ValidateFieldText(FieldCheck check, std::wstring_view text);

}  // namespace brennic
