#pragma once

// The live reading: on the document's link thread, open the logger port, read what the
// logger prints outside service mode and hand complete lines to a sink, until its owner
// frees the live bit of its link. The window, the command-line tool and the tests are
// each a sink. It opens, releases and reports like every transfer (link/TransferFrame).

#include <functional>
#include <string>
#include <vector>

#include "core/link/LinkContext.h"
#include "core/live/LiveLines.h"

namespace brennic {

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

// Milliseconds between two passes, as the logger's own tool waits.
inline constexpr int kLivePassSleepMs = 100;
// One read takes at most this much: the whole of what a tty keeps unread.
inline constexpr size_t kLiveReadSize = 4096;

// The reader's whole life on the calling thread; `keepReading` is asked before every
// read and during the pause. A pass reads until a read comes back short of a full
// buffer (for one pass's time at most), hands over every line that completed and then
// pauses; after a full read it goes on at once, so a talkative logger at any line speed
// never fills the tty's buffer. A port failure is traced and handed back to the link's
// owner, which has it shown (ShowLinkEnd).
LinkEnd RunLiveReader(LinkContext& link, const LinkTarget& target, LiveSink& sink,
                   const std::function<bool()>& keepReading);

}  // namespace brennic
