// Figures for the live page on the offscreen platform: how many rows per second the
// page (model, list and plot) takes in, the resident memory once it holds 100 000 rows,
// and how long the plot takes to redraw 100 000 points; and for the live reader, what a
// logger printing without a pause at 115 200 bps leaves waiting in the tty. Prints
// figures; asserts nothing.

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "core/document/ArdvelSetupDoc.h"
#include "core/live/LiveReader.h"
#include "gui/live/LivePlot.h"
#include "gui/live/LiveTableModel.h"
#include "gui/live/LiveView.h"
#include "gui/pages/PageView.h"
#include "gui/shared/MessagePresenter.h"

using namespace brennic;
using namespace brennic::gui;

namespace {

class NoSite : public PageSite {
public:
    CPageView* ActivePage() const override { return nullptr; }
    void ApplyDeviceProfile() override {}
    void RequestSerialPage() override {}
    void TransferStarted(uint32_t) override {}
};

long ResidentKiB() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "VmRSS:") {
            long kib = 0;
            status >> kib;
            return kib;
        }
        status.ignore(1 << 20, '\n');
    }
    return -1;
}

std::wstring Two(int v) {
    return (v < 10 ? L"0" : L"") + std::to_wstring(v);
}

// A pass of the reader: `count` measurement lines of four values, one second apart.
std::vector<LiveLine> Pass(int first, int count) {
    std::vector<LiveLine> lines;
    for (int i = first; i < first + count; ++i) {
        const int s = i % 86400;
        std::vector<std::wstring> cells{L"14.03.2026",
                                        Two(s / 3600) + L":" + Two(s / 60 % 60) + L":" + Two(s % 60)};
        for (int c = 0; c < 4; ++c) {
            wchar_t value[32];
            std::swprintf(value, 32, L"%.3f", 1.0 + c + std::sin(i / 500.0 + c));
            cells.emplace_back(value);
        }
        std::wstring text = cells[0];
        for (size_t c = 1; c < cells.size(); ++c) text += L" " + cells[c];
        lines.push_back(LiveLine::Measurement(text, cells));
    }
    return lines;
}

// Counts the rows the reader hands over and the bytes they took (line ends included).
class CountingSink : public LiveSink {
public:
    void LiveStarted(const std::vector<std::wstring>&) override {}
    void LiveLinesArrived(std::vector<LiveLine> lines) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const LiveLine& line : lines) {
            m_taken += line.text.size() + 2;
            m_rows += line.measurement;
        }
        m_changed.notify_all();
    }
    bool WaitForRows(size_t rows) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_rows >= rows; });
    }
    size_t Rows() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_rows;
    }
    size_t Taken() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_taken;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_taken = 0, m_rows = 0;
};

// The live reader on a pseudo-terminal whose far end prints measurement lines without a
// pause for `seconds`, paced as a 115 200 bps line carries them (a pseudo-terminal has
// no line speed of its own). A serial tty keeps 4096 bytes unread; a backlog beyond that
// loses bytes on a real line.
void ContinuousOutputAt115200(double seconds) {
    int master = -1, slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::printf("live reader at 115200 bps: no pseudo-terminal\n");
        return;
    }
    termios tio{};
    ::tcgetattr(slave, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(slave, TCSANOW, &tio);
    ::close(slave);

    ConfigurationStore store;
    ResetToDefaults(store);
    store.Output[0].Input = L"AIN1";
    store.Output[0].Alias = L"LEVEL";
    store.System.DataFormat = L"Default";
    DocumentHost host;
    CArdvelSetupDoc doc(store, host);
    size_t sent = 0, largestBacklog = 0;
    CountingSink sink;
    if (!doc.StartLive(sink, MakeLinkTarget(std::wstring(name, name + std::strlen(name)), L"115200"))) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the reader has the port open by now

    constexpr double kBytesPerSecond = 115200 / 10.0;
    const auto start = std::chrono::steady_clock::now();
    size_t rows = 0;
    for (;;) {
        const double elapsed =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (elapsed >= seconds) break;
        while (static_cast<double>(sent) < elapsed * kBytesPerSecond) {
            const std::string line = "14.03.2026 09:00:00 " + std::to_string(1000 + rows % 9000) + ".125\r\n";
            if (::write(master, line.data(), line.size()) != static_cast<ssize_t>(line.size())) break;
            sent += line.size();
            ++rows;
            // What the reader has not taken yet: on a serial line it waits in the tty.
            largestBacklog = std::max(largestBacklog, sent - std::min(sent, sink.Taken()));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    sink.WaitForRows(rows);
    doc.StopLive();
    doc.WaitForLiveReader();
    ::close(master);
    std::printf(
        "live reader, continuous output at 115200 bps: %zu rows in %.1f s, %zu read, largest backlog %zu "
        "bytes (a serial tty keeps 4096)\n",
        rows, seconds, sink.Rows(), largestBacklog);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    constexpr int kRows = 100000;
    constexpr int kPerPass = 10;

    ConfigurationStore store;
    DocumentHost host;
    CArdvelSetupDoc doc(store, host);
    NoSite site;
    MessagePresenter messages;
    CLiveView page(PageContext{doc, site, messages});
    page.resize(1000, 560);
    page.show();
    QApplication::processEvents();

    const long before = ResidentKiB();
    page.OnReaderStarted({L"LEVEL", L"Max", L"TEMP", L"Stdev"});
    QElapsedTimer timer;
    timer.start();
    QElapsedTimer block;
    block.start();
    for (int i = 0; i < kRows; i += kPerPass) {
        page.OnLinesArrived(Pass(i, kPerPass));
        QApplication::processEvents();  // the list and plot repaint as the window would
        if ((i + kPerPass) % 20000 == 0) {
            std::printf("  rows %6d..%6d: %.0f rows/s\n", i + kPerPass - 20000, i + kPerPass,
                        20000 / (static_cast<double>(block.nsecsElapsed()) / 1e9));
            block.restart();
        }
    }
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    const long after = ResidentKiB();
    std::printf("rows taken in by the live page: %d rows in %.2f s, %.0f rows/s (%d per pass)\n", kRows,
                seconds, kRows / seconds, kPerPass);
    std::printf("resident memory: %.1f MB before, %.1f MB at %d rows (+%.1f MB; rows hold %.1f MB)\n",
                before / 1024.0, after / 1024.0, kRows, (after - before) / 1024.0,
                page.Model().HeldBytes() / 1048576.0);

    // Scrolling to the oldest row must not have to measure the rows before it.
    timer.restart();
    page.List()->scrollToBottom();
    QApplication::processEvents();
    std::printf("scroll to the oldest of %d rows: %.2f ms\n", kRows, timer.nsecsElapsed() / 1e6);

    LivePlot* plot = page.Plot();
    plot->resize(1000, 240);
    constexpr int kDraws = 30;
    timer.restart();
    for (int i = 0; i < kDraws; ++i) plot->repaint();
    std::printf("plot redraw of %zu points at %dx%d: %.2f ms each (mean of %d)\n", plot->PointCount(),
                plot->width(), plot->height(), timer.nsecsElapsed() / 1e6 / kDraws, kDraws);

    ContinuousOutputAt115200(5.0);
    return 0;
}
