/*
 * Writes a document's messages and progress to one error stream, keeping them apart. ShowMessage
 * and ReportProgress take the same mutex, and m_drawn records whether a bar stands on the current
 * line, so a message first ends that line.
 */
#include "cli/CliHost.h"

#include "core/document/ArdvelSetupDoc.h"

namespace brennic::cli {

namespace {

// Line ends of the logger's lines (CR, CR LF) as the terminal's.
std::string TerminalLines(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out.push_back('\n');
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            out.push_back(text[i]);
        }
    }
    if (!out.empty() && out.back() != '\n') out.push_back('\n');
    return out;
}

}  // namespace

void CliHost::ShowMessage(const std::string& caption, const std::string& text, MessageIcon) {
    std::lock_guard<std::mutex> lock(m_mutex);
    EndBar();
    if (caption == kNoResponseListCaption) {
        m_err << caption << ":\n" << TerminalLines(text);
    } else {
        m_err << "brennicsetup-cli: " << TerminalLines(text);
    }
    m_err.flush();
}

void CliHost::ReportProgress(int position) {
    if (!m_progressBar) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Position 0 means erase, so with no bar drawn there is nothing to do.
    if (position == 0 && !m_drawn) return;
    // Expects 0 to 100: 50 fills 20 of the 40 cells.
    int filled = position * 40 / 100;
    m_err << "\r[" << std::string(filled, '#') << std::string(40 - filled, ' ') << "] " << position << "%";
    m_err.flush();
    m_drawn = position != 0;
    // The longest bar, at 100%, is 47 characters, so 48 blanks cover it.
    if (position == 0) m_err << "\r" << std::string(48, ' ') << "\r";
}

// Takes no lock itself: ShowMessage calls it holding m_mutex, which is not recursive.
void CliHost::EndBar() {
    if (m_drawn) m_err << "\n";
    m_drawn = false;
}

}  // namespace brennic::cli
