#include "live/LiveReader.h"

#include <chrono>
#include <thread>

#include "document/ArdvelSetupDoc.h"
#include "link/TransferSupport.h"

namespace brennic {

namespace {

// The pause between passes, cut short as soon as the reading is to end.
void Pause(const std::function<bool()>& keepReading) {
    using namespace std::chrono;
    const auto until = steady_clock::now() + milliseconds(kLivePassSleepMs);
    while (keepReading()) {
        const auto now = steady_clock::now();
        if (now >= until) return;
        std::this_thread::sleep_until(std::min(until, now + milliseconds(10)));
    }
}

}  // namespace

void RunLiveReader(CArdvelSetupDoc& doc, LiveSink& sink, const std::function<bool()>& keepReading,
                   const std::function<bool()>& quiet) {
    std::vector<std::wstring> columns;
    LiveSeparator separator;
    {
        auto lock = doc.LockStore();
        columns = LiveValueColumns(doc.Store());
        separator = SeparatorOfDataFormat(doc.Store().System.DataFormat);
    }
    sink.LiveStarted(columns);
    const LinkTarget target = TargetFromStore(doc);
    CSerialPort& port = doc.LoggerPort();
    LiveLineReader reader(separator, columns.size());
    TransferOutcome outcome;
    uint32_t error = 0;
    try {
        OpenLink(port, target.device, target.baud);
        while (keepReading()) {
            unsigned char buffer[kLiveReadSize];
            const size_t n = port.ReadEx(buffer, sizeof buffer);
            std::vector<LiveLine> lines;
            reader.Feed(std::string_view(reinterpret_cast<const char*>(buffer), n), lines);
            // Whole lines only: the user interface never sees a line being built.
            if (!lines.empty()) sink.LiveLinesArrived(std::move(lines));
            Pause(keepReading);
        }
        port.Flush();
        port.Close();
    } catch (const CSerialException& e) {
        outcome.kind = OutcomeOf(doc, e);
        error = e.m_dwError;
        // The port is given back whatever the outcome, so nothing that follows finds it
        // held: flushed where that still works, always closed.
        try {
            if (port.IsOpen()) port.Flush();
        } catch (const CSerialException&) {
        }
        port.Close();
    }
    if (outcome.kind != TransferOutcome::Kind::Success && !quiet())
        doc.Host().ShowMessage(kErrorCaption, OutcomeMessage(doc, outcome.kind, error, target.device),
                               MessageIcon::Error);
    WorkerAccess::SetOutcome(doc, std::move(outcome));
    sink.LiveEnded();
}

}  // namespace brennic
