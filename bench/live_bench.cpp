// Figures for the live page on the offscreen platform: how many rows per second the
// page (model, list and plot) takes in, the resident memory once it holds 100 000 rows,
// and how long the plot takes to redraw 100 000 points. Prints figures; asserts nothing.

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "app/MessagePresenter.h"
#include "document/ArdvelSetupDoc.h"
#include "live/LivePlot.h"
#include "live/LiveTableModel.h"
#include "live/LiveView.h"
#include "pages/PageView.h"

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

std::wstring Two(int v) { return (v < 10 ? L"0" : L"") + std::to_wstring(v); }

// A pass of the reader: `count` measurement lines of four values, one second apart.
std::vector<LiveLine> Pass(int first, int count) {
    std::vector<LiveLine> lines;
    for (int i = first; i < first + count; ++i) {
        const int s = i % 86400;
        std::vector<std::wstring> cells{L"14.03.2026", Two(s / 3600) + L":" + Two(s / 60 % 60) + L":" + Two(s % 60)};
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
    std::printf("rows taken in by the live page: %d rows in %.2f s, %.0f rows/s (%d per pass)\n", kRows, seconds,
                kRows / seconds, kPerPass);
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
    std::printf("plot redraw of %zu points at %dx%d: %.2f ms each (mean of %d)\n", plot->PointCount(), plot->width(),
                plot->height(), timer.nsecsElapsed() / 1e6 / kDraws, kDraws);
    return 0;
}
