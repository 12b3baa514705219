#pragma once

// The loggers' records on the command line: where they are (--records, --no-record),
// what a transfer says about its record, `history`, `records` and the SERIAL@REV inputs
// of `diff`.

#include <ostream>
#include <string>

#include "cli/CommandLine.h"
#include "core/document/ArdvelSetupDoc.h"

namespace brennic::cli {

// Exit code of `records sync` when the records could not be shared.
inline constexpr int kExitSyncFailed = 9;

// Where a transfer records: empty with --no-record, DIR with --records DIR, else the
// default folder.
std::string RecordsRootOf(const ParsedLine& line);

// Says on `err` what a transfer's record note holds (a failed record, a send that could
// not be recorded); nothing when it was recorded or nothing changed.
void ReportRecord(const TransferOutcome& outcome, std::ostream& err);

// SERIAL@REV or SERIAL@DATE, and no file of that name.
bool IsRecordReference(const std::string& input);
// Loads a diff input: a record by its reference, else a file as LoadInputs does.
int LoadDiffInput(CArdvelSetupDoc& doc, const std::string& input, const ParsedLine& line, std::ostream& err);

const CommandDef& HistoryCommand();
const CommandDef& RecordsCommand();

}  // namespace brennic::cli
