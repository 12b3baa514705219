// The live lines of a command on several ports: redrawn in place, and kept to the
// terminal so that redrawing never scrolls or wraps.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/ProgressLines.h"

using brennic::cli::ProgressLines;
using brennic::cli::TerminalSize;

namespace {

struct Drawn {
    std::vector<std::string> lines;  // what the last drawing shows, escapes removed
    std::string moveUp;              // the cursor move before it ("" for the first)
};

// The last drawing in `out`: what follows the last cursor move up, or all of it.
// ("\x1b[K" erases a line; only a code ending in A moves up.)
Drawn LastDrawing(const std::string& out) {
    Drawn d;
    size_t from = 0;
    for (size_t at = out.find("\x1b["); at != std::string::npos; at = out.find("\x1b[", at + 2)) {
        const size_t end = out.find_first_not_of("0123456789", at + 2);
        if (end != std::string::npos && out[end] == 'A') {
            d.moveUp = out.substr(at, end + 1 - at);
            from = end + 1;
        }
    }
    std::istringstream in(out.substr(from));
    const std::string erase = "\r\x1b[K";
    for (std::string line; std::getline(in, line);) {
        if (line.rfind(erase, 0) == 0) line.erase(0, erase.size());
        d.lines.push_back(line);
    }
    return d;
}

std::vector<std::string> Ports(size_t n) {
    std::vector<std::string> ports;
    for (size_t i = 0; i < n; ++i) ports.push_back("/dev/ttyUSB" + std::to_string(i));
    return ports;
}

}  // namespace

TEST(ProgressLines, RedrawsEveryPortInPlace) {
    std::ostringstream out;
    ProgressLines lines(out, true, {"/dev/ttyUSB0", "/dev/ttyACM10"});
    lines.Set(0, "trying 115200 bps");
    lines.Set(1, "found at 9600 bps");
    const Drawn d = LastDrawing(out.str());
    EXPECT_EQ(d.moveUp, "\x1b[2A");
    EXPECT_EQ(d.lines, (std::vector<std::string>{"/dev/ttyUSB0   trying 115200 bps", "/dev/ttyACM10  found at 9600 bps"}));
}

TEST(ProgressLines, KeepToTheTerminal) {
    struct Case {
        size_t ports;
        TerminalSize screen;
        size_t lines;      // lines drawn
        std::string last;  // the last of them
    };
    for (const Case& c : {Case{5, {24, 80}, 5, "/dev/ttyUSB4  done"},
                          Case{5, {5, 80}, 4, "... and 2 more ports"},
                          Case{5, {4, 80}, 3, "... and 3 more ports"},
                          Case{2, {2, 80}, 1, "... and 2 more ports"},
                          Case{3, {1, 80}, 3, "/dev/ttyUSB2  done"},  // no room to count: as if unknown
                          Case{40, {0, 0}, 40, "/dev/ttyUSB39  done"}}) {
        SCOPED_TRACE(std::to_string(c.ports) + " ports on " + std::to_string(c.screen.rows) + " rows");
        std::ostringstream out;
        ProgressLines lines(out, true, Ports(c.ports), c.screen);
        for (size_t i = 0; i < c.ports; ++i) lines.Set(i, "done");
        const Drawn d = LastDrawing(out.str());
        ASSERT_EQ(d.lines.size(), c.lines);
        EXPECT_EQ(d.lines.back(), c.last);
        // Redrawing goes back over exactly what was drawn, and that fits above the cursor.
        EXPECT_EQ(d.moveUp, "\x1b[" + std::to_string(c.lines) + "A");
        if (c.screen.rows > 1) {
            EXPECT_LT(d.lines.size(), c.screen.rows);
        }
    }
}

TEST(ProgressLines, ALineWiderThanTheTerminalIsCut) {
    std::ostringstream out;
    ProgressLines lines(out, true, {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"}, {24, 40});
    lines.Set(0, "[####################] 100%");
    const Drawn d = LastDrawing(out.str());
    ASSERT_EQ(d.lines.size(), 1u);
    // The last column stays free: a line filling it would wrap on some terminals.
    EXPECT_EQ(d.lines[0], "/dev/serial/by-id/usb-FTDI_FT232R_USB_U");
}

TEST(ProgressLines, ACutLeavesNoHalfCharacter) {
    std::ostringstream out;
    // 38 bytes, then a two-byte character over the cut at 39.
    const std::string port = "/dev/serial/by-id/usb-0123456789abcdef\xc3\xa9-if00";
    ProgressLines lines(out, true, {port}, {24, 40});
    lines.Set(0, "done");
    const Drawn d = LastDrawing(out.str());
    ASSERT_EQ(d.lines.size(), 1u);
    EXPECT_EQ(d.lines[0], port.substr(0, 38));
}

TEST(ProgressLines, DrawNothingOffATerminalOrAfterTheEnd) {
    std::ostringstream off;
    ProgressLines quiet(off, false, Ports(3), {24, 80});
    quiet.Set(0, "done");
    EXPECT_EQ(off.str(), "");

    std::ostringstream out;
    ProgressLines lines(out, true, Ports(2));
    lines.Set(0, "done");
    const std::string drawn = out.str();
    lines.End();
    lines.Set(1, "done");
    EXPECT_EQ(out.str(), drawn);
}
