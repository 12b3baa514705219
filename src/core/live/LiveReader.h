#pragma once

// The live reading: on the document's link thread, open the logger port, read what the
// logger prints outside service mode and hand complete lines to a sink, until the live
// bit of OperationFlags is cleared. The window, the command-line tool and the tests are
// each a sink.

#include <functional>
#include <string>
#include <vector>

#include "live/LiveLines.h"

namespace brennic {

class CArdvelSetupDoc;

class LiveSink {
public:
    virtual ~LiveSink() = default;
    // Reading starts with these value columns after "Date" and "Time"; earlier rows are
    // void. Called on the reader's thread.
    virtual void LiveStarted(const std::vector<std::wstring>& valueColumns) = 0;
    // The lines one pass completed, in arrival order. Called on the reader's thread.
    virtual void LiveLinesArrived(std::vector<LiveLine> lines) = 0;
    // The port is closed and the reader ends, whatever the outcome.
    virtual void LiveEnded() {}
};

// Milliseconds between two reads of a pass, as the logger's own tool waits.
inline constexpr int kLivePassSleepMs = 100;
inline constexpr size_t kLiveReadSize = 512;

// The reader's whole life on the calling thread; `keepReading` is asked before every
// pass and during the pause. A port failure is traced, shown through the document's host
// (unless `quiet` says nobody is there) and recorded as the document's last outcome.
void RunLiveReader(CArdvelSetupDoc& doc, LiveSink& sink, const std::function<bool()>& keepReading,
                   const std::function<bool()>& quiet);

}  // namespace brennic
