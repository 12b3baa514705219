#pragma once

// One live line per port on a terminal, redrawn in place as each port's work moves on.
// Called from many threads at once; draws nothing when not on a terminal.

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace brennic::cli {

class ProgressLines {
public:
    ProgressLines(std::ostream& err, bool drawing, std::vector<std::string> ports);
    void Set(size_t line, const std::string& text);
    // Leaves the lines as they stand; what follows starts below them.
    void End();

private:
    void Draw();

    std::ostream& m_err;
    bool m_drawing;
    std::vector<std::string> m_ports, m_texts;
    size_t m_width = 0;
    bool m_drawn = false;
    std::mutex m_mutex;
};

// "[#####     ] 45%"
std::string ProgressBarText(int position);

}  // namespace brennic::cli
