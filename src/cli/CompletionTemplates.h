#pragma once

// The completion scripts' templates (src/cli/completions/*.in), built into the program:
// a {{NAME}} in them is filled from the command and option tables (Completions.cpp).

namespace brennic::cli {

extern const char* const kBashCompletionTemplate;
extern const char* const kZshCompletionTemplate;
extern const char* const kFishCompletionTemplate;

}  // namespace brennic::cli
