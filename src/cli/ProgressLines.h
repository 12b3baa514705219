#pragma once

// One live line per port on a terminal, redrawn in place as each port's work moves on.
// Called from many threads at once; draws nothing when not on a terminal. The lines keep
// to the terminal: more ports than it has rows show the first ones and a line saying how
// many more there are, and a line wider than it is cut, so redrawing in place never
// scrolls or wraps.

#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace brennic::cli {

// A terminal's rows and columns; 0 where not known (no limit).
struct TerminalSize {
    size_t rows = 0;
    size_t columns = 0;
};
// The size of the terminal on `fd`, or {} when it is none.
TerminalSize TerminalSizeOf(int fd);

class ProgressLines {
public:
    ProgressLines(std::ostream& err, bool drawing, std::vector<std::string> ports, TerminalSize screen = {});
    void Set(size_t line, const std::string& text);
    // Leaves the lines as they stand; what follows starts below them.
    void End();

private:
    void Draw();

    std::ostream& m_err;
    bool m_drawing;
    std::vector<std::string> m_ports, m_texts;
    TerminalSize m_screen;
    size_t m_width = 0;
    size_t m_drawnLines = 0;
    std::mutex m_mutex;
};

// "[#####     ] 45%"
std::string ProgressBarText(int position);

}  // namespace brennic::cli
