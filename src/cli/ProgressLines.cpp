#include "cli/ProgressLines.h"

#include <algorithm>

namespace brennic::cli {

ProgressLines::ProgressLines(std::ostream& err, bool drawing, std::vector<std::string> ports)
    : m_err(err), m_drawing(drawing), m_ports(std::move(ports)), m_texts(m_ports.size()) {
    for (const auto& p : m_ports) m_width = std::max(m_width, p.size());
}

void ProgressLines::Set(size_t line, const std::string& text) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_drawing || line >= m_texts.size() || m_texts[line] == text) return;
    m_texts[line] = text;
    Draw();
}

void ProgressLines::Draw() {
    // Back to the first line, then every line anew (erasing what was longer).
    if (m_drawn) m_err << "\x1b[" << m_texts.size() << "A";
    for (size_t i = 0; i < m_texts.size(); ++i) {
        std::string port = m_ports[i];
        port.resize(m_width, ' ');
        m_err << "\r\x1b[K" << port << "  " << m_texts[i] << "\n";
    }
    m_err.flush();
    m_drawn = true;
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
