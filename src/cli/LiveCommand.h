#pragma once

// brennicsetup-cli live: the logger's measurement lines as rows on standard output.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "core/document/ArdvelSetupDoc.h"
#include "core/live/LiveCsv.h"
#include "core/live/LiveReader.h"

namespace brennic::cli {

struct LiveOptions {
    std::string count;            // --count: rows before the end
    std::string seconds;          // --seconds: time before the end
    std::string format;           // --format: csv (default) or tsv
    bool verbose = false;         // lines that are not measurements to standard error
    LinkTarget target;            // --port and --baud
    bool rawCells = false;        // --raw-cells: no apostrophe before a cell a spreadsheet would run
    bool rowsOnTerminal = false;  // standard output is a terminal: control characters as '?'
};

// The live reader's host on a terminal: rows to standard output as they come, each
// flushed, so a pipe or a log file sees them at once. What the logger sent never drives
// the terminal: rows on a terminal and the --verbose lines show its control characters
// as the listings do; cells a spreadsheet would run are guarded unless --raw-cells.
class CliLiveSink : public LiveSink {
public:
    CliLiveSink(std::ostream& out, std::ostream& err, DelimitedForm form, long limit,
                const LiveOptions& options);

    void LiveStarted(const std::vector<std::wstring>& valueColumns) override;
    void LiveLinesArrived(std::vector<LiveLine> lines) override;
    void LiveEnded() override;

    // Waits a little for rows; true once `limit` rows are out or the reader has ended.
    bool WaitForEnd(std::chrono::milliseconds slice);
    // A reading that ended without a row still prints its header.
    void Finish();

private:
    std::vector<std::wstring> Shown(const std::vector<std::wstring>& cells) const;
    void PrintHeader();

    std::ostream& m_out;
    std::ostream& m_err;
    DelimitedForm m_form;
    FormulaCells m_formulas;
    long m_limit;
    bool m_verbose;
    bool m_terminal;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    LiveTableWriter m_table{m_form};
    bool m_headerDone = false;
    long m_rows = 0;
    bool m_ended = false;
};

// Reads until the count or time is reached, the reader ends, or Ctrl-C; the port is
// closed in every case. Returns the command's exit code.
int RunLive(CArdvelSetupDoc& doc, const LiveOptions& options, std::ostream& out, std::ostream& err);

}  // namespace brennic::cli
