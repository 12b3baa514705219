/*
 * One compare-and-swap on the bit word decides who gets the link, so two starts can't both win,
 * and a condition variable wakes whoever waits for a change made through Announce.
 */
#include "core/link/LinkSlot.h"

namespace brennic {

LinkSlot::~LinkSlot() {
    RequestStop();
    Join();
}

bool LinkSlot::TryTake(uint32_t bit) {
    uint32_t idle = 0;
    return m_bits.compare_exchange_strong(idle, bit);
}

uint64_t LinkSlot::TakeForStart(uint32_t bit) {
    if (!TryTake(bit)) return 0;
    const uint64_t start = ++m_starts;
    // Cleared only once the bit is won, so a refused start leaves a running operation's stop
    // request standing.
    m_stop = false;
    return start;
}

void LinkSlot::Join() {
    if (m_thread.joinable()) m_thread.join();
}

void LinkSlot::Announce(const std::function<void()>& change, uint32_t bit) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        change();
        if (bit != 0) m_bits.fetch_and(~bit);
    }
    m_changed.notify_all();
}

bool LinkSlot::WaitUntil(std::chrono::milliseconds timeout, const std::function<bool()>& done) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, timeout, done);
}

}  // namespace brennic
