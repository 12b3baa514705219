// The document's side of the service console: the session runs on the link thread like
// a transfer, and the window or the command-line tool hands it lines through a queue, so
// neither ever waits on the wire.

#include "core/console/ConsoleText.h"
#include "core/document/ArdvelSetupDoc.h"
#include "core/link/ServiceSession.h"

namespace brennic {

bool CArdvelSetupDoc::OpenConsole(ConsoleSink& sink, const LinkTarget& target) {
    // Counted before the thread can run, as the live reader is: a host that asks at once
    // sees it open.
    ++m_consoles;
    auto queue = std::make_shared<ConsoleQueue>();
    auto finished = [this, &sink](TransferOutcome outcome) {
        {
            std::lock_guard<std::mutex> lock(m_outcomeMutex);
            m_lastOutcome = std::move(outcome);
        }
        sink.ConsoleEnded();
        m_slot.Announce([this] { --m_consoles; }, kConsoleBit);
    };
    auto body = [&sink, target, queue](LinkContext& link, uint64_t) {
        return RunServiceSession(link, target, sink, *queue);
    };
    if (!StartWorker(kConsoleBit, target.address, std::move(body), {}, std::move(finished))) {
        m_slot.Announce([this] { --m_consoles; });
        return false;
    }
    m_consoleQueue = std::move(queue);
    return true;
}

bool CArdvelSetupDoc::ConsoleCommand(std::string_view line) {
    if (!m_consoleQueue || !m_slot.Holds(kConsoleBit)) return false;
    std::string command = console::CleanCommand(line);
    if (command.empty() || command.size() > console::kMaxCommandLength) return false;
    m_consoleQueue->Push({ConsoleQueue::Item::Kind::Command, std::move(command)});
    return true;
}

bool CArdvelSetupDoc::ConsoleEnterAgain() {
    if (!m_consoleQueue || !m_slot.Holds(kConsoleBit)) return false;
    m_consoleQueue->Push({ConsoleQueue::Item::Kind::EnterAgain, {}});
    return true;
}

void CArdvelSetupDoc::CloseConsole() {
    if (m_consoleQueue) m_consoleQueue->RequestClose();
    m_consoleQueue.reset();
}

bool CArdvelSetupDoc::WaitForConsole(std::chrono::milliseconds timeout) {
    return m_slot.WaitUntil(timeout, [this] { return m_consoles.load() == 0; });
}

}  // namespace brennic
