#pragma once

// A search for loggers behind a dialog: the finder runs on a thread of its own and every
// word of it (each port's progress, each port's result, the end) is queued to the
// dialog, so the dialog hears of it on its own thread and in order. Ending the search
// (the dialog closing, a logger picked) stops its probes, which end at their next poll;
// the search's end joins the thread.

#include <QObject>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "core/link/Finder.h"

namespace brennic::gui {

class SpeedSearch {
public:
    using Progress = std::function<void(const ProbeProgress&)>;
    using Ended = std::function<void(std::vector<FoundPort>)>;

    // `receiver` is the dialog whose thread hears of the search; it outlives this.
    explicit SpeedSearch(QObject* receiver) : m_receiver(receiver) {}
    // Stops a running search and waits for its probes.
    ~SpeedSearch();
    SpeedSearch(const SpeedSearch&) = delete;
    SpeedSearch& operator=(const SpeedSearch&) = delete;

    // Searches `ports`; `progress` and then `ended` run on the receiver's thread. False
    // (and nothing started) while a search still runs.
    bool Start(std::vector<std::string> ports, const FindOptions& options, Progress progress, Ended ended);
    // Asks the probes to end; the end is still reported.
    void Stop() { m_stop = true; }
    // Whether the search was asked to stop (a port without an answer was not given up on).
    bool Stopped() const { return m_stop.load(); }
    // From Start until `ended` is called.
    bool Running() const { return m_running; }

private:
    QObject* m_receiver;
    bool m_running = false;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace brennic::gui
