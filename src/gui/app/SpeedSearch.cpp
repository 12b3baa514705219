#include "gui/app/SpeedSearch.h"

namespace brennic::gui {

SpeedSearch::~SpeedSearch() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

bool SpeedSearch::Start(std::vector<std::string> ports, const FindOptions& options, Progress progress,
                        Ended ended) {
    if (m_running) return false;
    if (m_thread.joinable()) m_thread.join();
    m_running = true;
    m_stop = false;
    // The queued calls hold the receiver as their context: they run on its thread, and
    // the thread is joined before the receiver goes.
    m_thread = std::thread(
        [this, ports = std::move(ports), options, progress = std::move(progress), ended = std::move(ended)] {
            std::vector<FoundPort> results = FindLoggers(ports, options, m_stop, [&](const ProbeProgress& p) {
                QMetaObject::invokeMethod(
                    m_receiver, [progress, p] { progress(p); }, Qt::QueuedConnection);
            });
            QMetaObject::invokeMethod(
                m_receiver,
                [this, ended, results = std::move(results)]() mutable {
                    if (m_thread.joinable()) m_thread.join();
                    m_running = false;
                    ended(std::move(results));
                },
                Qt::QueuedConnection);
        });
    return true;
}

}  // namespace brennic::gui
