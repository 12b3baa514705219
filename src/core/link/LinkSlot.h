#pragma once

// The logger link of one document: which operation holds it (one bit each), the number
// of its start, the stop flag, the thread the operation runs on and the waits for its
// end. Its owner (the document) takes and frees the bits through it alone; hosts ask the
// document named questions instead (IsLinkIdle, IsLiveReading).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

namespace brennic {

// The bits of a slot: which transfer, the live reading or the console holds the link.
inline constexpr uint32_t kRetrieveBit = 0x1;
inline constexpr uint32_t kSendBit = 0x2;
inline constexpr uint32_t kLiveBit = 0x4;
inline constexpr uint32_t kSetDefaultBit = 0x10;
inline constexpr uint32_t kConsoleBit = 0x20;  // the service console holds the link
inline constexpr uint32_t kTransferBits = kRetrieveBit | kSendBit | kSetDefaultBit;

class LinkSlot {
public:
    LinkSlot() = default;
    // Asks a running operation to stop and waits for its thread.
    ~LinkSlot();
    LinkSlot(const LinkSlot&) = delete;
    LinkSlot& operator=(const LinkSlot&) = delete;

    // Takes `bit` when nothing holds the link; false (nothing changed) otherwise. A run
    // that keeps other operations off the link without a thread of its own (Send to
    // Several holds its document's send bit) frees it with Release.
    bool TryTake(uint32_t bit);
    // Frees `bit` and wakes every wait.
    void Release(uint32_t bit) { Announce([] {}, bit); }

    // Takes `bit` for an operation that runs on the link thread (Run): when nothing holds
    // the link, clears the stop flag and returns the start's number (1, 2, …); 0 when
    // the link is taken.
    uint64_t TakeForStart(uint32_t bit);
    // Runs `body` on a new link thread, which first waits for the thread of the start
    // before: that one may still be in its last steps (a live reader stopped by a page
    // refresh closes its port after its bit is gone), so two never share the line and
    // the caller never waits. Called on the owner's thread, after TakeForStart.
    template <class Body>
    void Run(Body body) {
        std::thread previous = std::move(m_thread);
        m_thread = std::thread([body = std::move(body), previous = std::move(previous)]() mutable {
            if (previous.joinable()) previous.join();
            body();
        });
    }
    // Waits for the link thread to end (after its operation has freed its bit).
    void Join();

    uint32_t Bits() const { return m_bits.load(); }
    bool IsIdle() const { return Bits() == 0; }
    bool Holds(uint32_t bit) const { return (Bits() & bit) != 0; }
    // The number of the last start: a live reader whose number is older is no longer
    // the current one.
    uint64_t CurrentStart() const { return m_starts.load(); }

    // Ends a running operation at its next sleep or poll, showing nothing (as on exit).
    void RequestStop() { m_stop = true; }
    bool StopRequested() const { return m_stop.load(); }
    // What the operation polls.
    const std::atomic<bool>& StopFlag() const { return m_stop; }

    // Changes what a wait looks at (`change` runs under the slot's lock; then `bit`, if
    // any, is freed) and wakes every wait.
    void Announce(const std::function<void()>& change, uint32_t bit = 0);
    // Waits until `done` (asked under the slot's lock) holds; false when `timeout`
    // passed first.
    bool WaitUntil(std::chrono::milliseconds timeout, const std::function<bool()>& done);

private:
    std::atomic<uint32_t> m_bits{0};
    std::atomic<uint64_t> m_starts{0};
    std::atomic<bool> m_stop{false};
    // The owner's thread alone starts and joins it.
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

}  // namespace brennic
