#include "cli/ProgressLines.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>

namespace brennic::cli {

TerminalSize TerminalSizeOf(int fd) {
    winsize size{};
    if (!isatty(fd) || ioctl(fd, TIOCGWINSZ, &size) != 0) return {};
    return {size.ws_row, size.ws_col};
}

ProgressLines::ProgressLines(std::ostream& err, bool drawing, std::vector<std::string> ports, TerminalSize screen)
    : m_err(err), m_drawing(drawing), m_ports(std::move(ports)), m_texts(m_ports.size()), m_screen(screen) {
    for (const auto& p : m_ports) m_width = std::max(m_width, p.size());
}

void ProgressLines::Set(size_t line, const std::string& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_drawing || line >= m_texts.size() || m_texts[line] == text) return;
    m_texts[line] = text;
    Draw();
}

void ProgressLines::Draw() {
    // One row stays free for the cursor. Ports that do not fit give their rows to one
    // line that counts them.
    size_t shown = m_texts.size();
    std::string more;
    // A single row has no room for the count and the cursor both: drawn as if unknown.
    if (m_screen.rows >= 2 && m_texts.size() + 1 > m_screen.rows) {
        shown = m_screen.rows >= 3 ? m_screen.rows - 2 : 0;
        const size_t hidden = m_texts.size() - shown;
        more = "... and " + std::to_string(hidden) + (hidden == 1 ? " more port" : " more ports");
    }
    auto put = [&](std::string line) {
        if (m_screen.columns > 1 && line.size() > m_screen.columns - 1) {
            // Cut before a character, never inside one (a port's name may be UTF-8).
            size_t cut = m_screen.columns - 1;
            while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
            line.resize(cut);
        }
        m_err << "\r\x1b[K" << line << "\n";
    };
    // Back to the first line, then every line anew (erasing what was longer).
    if (m_drawnLines > 0) m_err << "\x1b[" << m_drawnLines << "A";
    for (size_t i = 0; i < shown; ++i) {
        std::string port = m_ports[i];
        port.resize(m_width, ' ');
        put(port + "  " + m_texts[i]);
    }
    if (!more.empty()) put(more);
    m_err.flush();
    m_drawnLines = shown + (more.empty() ? 0 : 1);
}

void ProgressLines::End() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_drawing = false;
}

std::string ProgressBarText(int position) {
    position = std::clamp(position, 0, 100);
    const int filled = position * 20 / 100;
    return "[" + std::string(filled, '#') + std::string(20 - filled, ' ') + "] " + std::to_string(position) +
           "%";
}

}  // namespace brennic::cli
