#pragma once

// The document's host on a terminal: no pages, messages to standard error, and the
// progress as a bar on standard error when that is a terminal.

#include <mutex>
#include <ostream>
#include <string>

#include "core/document/DocumentHost.h"

namespace brennic::cli {

class CliHost : public DocumentHost {
public:
    CliHost(std::ostream& err, bool progressBar) : m_err(err), m_progressBar(progressBar) {}
    void ShowMessage(const std::string& caption, const std::string& text, MessageIcon) override;
    void ReportProgress(int position) override;
    // Ends a bar that was drawn, so what follows starts on a line of its own.
    void EndBar();
    // Whether progress is drawn (standard error is a terminal).
    bool Drawing() const { return m_progressBar; }

private:
    std::ostream& m_err;
    bool m_progressBar;
    bool m_drawn = false;
    std::mutex m_mutex;
};

}  // namespace brennic::cli
