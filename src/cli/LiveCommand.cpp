/*
 * Prints a logger's measurements as CSV or TSV rows until a count, a time, a signal or the
 * reader's own end stops it. RunLive checks the options, starts the document's reader with a
 * CliLiveSink and waits, while the reader calls the sink. The mutex guards the table, row count
 * and end flag that both sides use, and the condition variable wakes the waiting side.
 */
#include "cli/LiveCommand.h"

#include <signal.h>

#include <cstdlib>

#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/TimeScale.h"
#include "core/util/Text.h"

namespace brennic::cli {

namespace {

// Set by Ctrl-C (or a TERM) while the live rows are printed.
volatile sig_atomic_t g_liveInterrupted = 0;
// Only sets a flag, as little else is allowed in a signal handler; the loop in RunLive looks at it
// about every 50 ms.
void OnLiveInterrupt(int) {
    g_liveInterrupted = 1;
}

}  // namespace

CliLiveSink::CliLiveSink(std::ostream& out, std::ostream& err, DelimitedForm form, long limit,
                         const LiveOptions& options)
    : m_out(out),
      m_err(err),
      m_form(form),
      m_formulas(options.rawCells ? FormulaCells::Raw : FormulaCells::Neutralised),
      m_limit(limit),
      m_verbose(options.verbose),
      m_terminal(options.rowsOnTerminal) {}

void CliLiveSink::LiveStarted(const std::vector<std::wstring>& valueColumns) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The columns are known only now, so the table made with the sink is replaced before a header
    // or row is taken from it.
    m_table = LiveTableWriter(m_form, Shown(valueColumns), m_formulas);
}

void CliLiveSink::LiveLinesArrived(std::vector<LiveLine> lines) {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const LiveLine& line : lines) {
        if (!line.measurement) {
            if (m_verbose) m_err << ListingText(line.text) << "\n" << std::flush;
            continue;
        }
        // Lines can arrive in batches: with a limit of 3, a batch of 5 rows prints 3. The loop
        // goes on, so --verbose lines after them still appear.
        if (m_limit > 0 && m_rows >= m_limit) continue;
        PrintHeader();
        m_out << m_table.Row(Shown(line.cells)) << std::flush;
        ++m_rows;
    }
    m_changed.notify_all();
}

void CliLiveSink::LiveEnded() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_ended = true;
    m_changed.notify_all();
}

bool CliLiveSink::WaitForEnd(std::chrono::milliseconds slice) {
    std::unique_lock<std::mutex> lock(m_mutex);
    // A limit of 0 means no limit, so then only the reader's end finishes the wait early.
    m_changed.wait_for(lock, slice, [&] { return m_ended || (m_limit > 0 && m_rows >= m_limit); });
    return m_ended || (m_limit > 0 && m_rows >= m_limit);
}

void CliLiveSink::Finish() {
    std::lock_guard<std::mutex> lock(m_mutex);
    PrintHeader();
}

std::vector<std::wstring> CliLiveSink::Shown(const std::vector<std::wstring>& cells) const {
    if (!m_terminal) return cells;
    std::vector<std::wstring> shown;
    shown.reserve(cells.size());
    for (const auto& cell : cells) shown.push_back(ListingCharacters(cell));
    return shown;
}

void CliLiveSink::PrintHeader() {
    if (m_headerDone) return;
    m_out << m_table.Header() << std::flush;
    m_headerDone = true;
}

int RunLive(CArdvelSetupDoc& doc, const LiveOptions& p, std::ostream& out, std::ostream& err) {
    long limit = 0;
    double seconds = 0;
    if (!p.count.empty()) {
        char* end = nullptr;
        limit = std::strtol(p.count.c_str(), &end, 10);
        if (*end != '\0' || limit < 1) {
            err << "brennicsetup-cli live: --count needs a whole number of at least 1\n";
            return kExitUsage;
        }
    }
    if (!p.seconds.empty()) {
        char* end = nullptr;
        seconds = std::strtod(p.seconds.c_str(), &end);
        // Written as !(seconds > 0) so that "nan" is refused too. The cap keeps the conversion to
        // clock ticks in range: 1e9 s is 1e18 ns, below the 9.2e18 of a 64-bit count.
        if (*end != '\0' || !(seconds > 0) || seconds > 1e9) {
            err << "brennicsetup-cli live: --seconds needs a positive number\n";
            return kExitUsage;
        }
    }
    if (!p.format.empty() && p.format != "csv" && p.format != "tsv") {
        err << "brennicsetup-cli live: --format needs csv or tsv\n";
        return kExitUsage;
    }
    CliLiveSink sink(out, err, p.format == "tsv" ? DelimitedForm::Tsv : DelimitedForm::Csv, limit, p);

    // Ctrl-C ends the reading the way Stop does: the port is flushed and closed first.
    struct sigaction interrupt {};
    struct sigaction oldInt {
    }, oldTerm{};
    interrupt.sa_handler = OnLiveInterrupt;
    sigemptyset(&interrupt.sa_mask);
    g_liveInterrupted = 0;
    sigaction(SIGINT, &interrupt, &oldInt);
    sigaction(SIGTERM, &interrupt, &oldTerm);

    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(seconds > 0 ? seconds : 1e9));
    doc.SetTimeScale(TestTimeScale());
    doc.StartLive(sink, p.target);
    while (!g_liveInterrupted && std::chrono::steady_clock::now() < until && doc.IsLiveReaderRunning()) {
        if (sink.WaitForEnd(std::chrono::milliseconds(50))) break;
    }
    doc.StopLive();
    // The sink is local to this function, so the reader must be done with it before returning.
    doc.WaitForLiveReader(std::chrono::hours(1));

    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    const int rc = ExitCodeOf(doc.LastOutcome());
    // A failed reading without rows leaves standard output empty, with no header to suggest a
    // result.
    if (rc == kExitOk) sink.Finish();
    return rc;
}

}  // namespace brennic::cli
