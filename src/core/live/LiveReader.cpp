#include "core/live/LiveReader.h"

#include <chrono>
#include <thread>

#include "core/link/TransferFrame.h"

namespace brennic {

namespace {

// The pause between passes, cut short as soon as the reading is to end.
void Pause(const std::function<bool()>& keepReading, double timeScale) {
    using namespace std::chrono;
    const auto until = steady_clock::now() + milliseconds(ScaledMilliseconds(kLivePassSleepMs, timeScale));
    while (keepReading()) {
        const auto now = steady_clock::now();
        if (now >= until) return;
        std::this_thread::sleep_until(std::min(until, now + milliseconds(10)));
    }
}

}  // namespace

LinkEnd RunLiveReader(LinkContext& link, const LinkTarget& target, LiveSink& sink,
                   const std::function<bool()>& keepReading) {
    std::vector<std::wstring> columns;
    LiveSeparator separator;
    {
        auto lock = link.LockStore();
        columns = LiveValueColumns(link.store);
        separator = SeparatorOfDataFormat(link.store.System.DataFormat);
    }
    sink.LiveStarted(columns);
    LiveLineReader reader(separator, columns.size());
    TransferOutcome outcome;
    uint32_t error = 0;
    try {
        OpenLink(link, target.baud);
        std::vector<unsigned char> buffer(kLiveReadSize);
        while (keepReading()) {
            using namespace std::chrono;
            const auto passEnd = steady_clock::now() + milliseconds(kLivePassSleepMs);
            std::vector<LiveLine> lines;
            bool full = false;
            do {
                const size_t n = link.port.Read(buffer.data(), buffer.size());
                reader.Feed(std::string_view(reinterpret_cast<const char*>(buffer.data()), n), lines);
                // A full buffer: more is waiting in the tty.
                full = n == buffer.size();
            } while (full && steady_clock::now() < passEnd && keepReading());
            // Whole lines only: the user interface never sees a line being built.
            if (!lines.empty()) sink.LiveLinesArrived(std::move(lines));
            if (!full) Pause(keepReading, link.timeScale);
        }
        link.port.Flush();
        link.port.Close();
    } catch (const PortFailure& e) {
        outcome.kind = OutcomeOf(link, e);
        error = e.Error();
    }
    // Only reads: no link worth remembering, nothing to back up, no page to reload.
    return EndLink(link, target, std::move(outcome), error, LinkEnding{false, false, false, {}});
}

}  // namespace brennic
