/*
 * Runs a console session on the calling thread, from opening the link to handing its outcome to
 * EndLink. Other threads feed a mutex-guarded queue; the session pops one item at a time, writes
 * the command and reads its reply to an end before it pops the next. Each step is reported to the
 * sink, and a port failure leaves the loop as an exception that becomes the outcome. The entry
 * must come before the commands, and a requested close overrides whatever is still queued.
 */
#include "core/link/ServiceSession.h"

#include <chrono>
#include <optional>
#include <utility>

#include "core/console/ConsoleText.h"
#include "core/link/ServiceLink.h"
#include "core/link/TransferFrame.h"
#include "core/util/Text.h"

namespace brennic {

void ConsoleQueue::Push(Item item) {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_items.push_back(std::move(item));
    }
    // Notified after the lock is released, so the woken thread does not run straight into a held
    // mutex.
    m_changed.notify_all();
}

void ConsoleQueue::RequestClose() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
}

bool ConsoleQueue::Closing() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_closing;
}

ConsoleQueue::Item ConsoleQueue::Pop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    m_changed.wait(lock, [this] { return m_closing || !m_items.empty(); });
    // Tested before the items, which is what drops commands still queued at a close. The flag is
    // never reset, so every later Pop returns Close too.
    if (m_closing) return {Item::Kind::Close, {}};
    Item item = std::move(m_items.front());
    m_items.pop_front();
    return item;
}

namespace {

using Clock = std::chrono::steady_clock;

// A reply longer than this is a logger gone wrong; the rest is dropped.
constexpr size_t kConsoleReplyBytes = 1 << 20;

// The sixth character decides: "ERROR" and "ERROR: 5" match, while "ERRORS 0" is ordinary reply
// text.
bool IsErrorLine(std::string_view line) {
    if (line.substr(0, 5) != "ERROR") return false;
    return line.size() == 5 || line[5] == ' ' || line[5] == ':';
}

std::string WithoutCr(std::string_view piece) {
    std::string out;
    for (char c : piece)
        if (c != '\r') out.push_back(c);
    return out;
}

class Session {
public:
    Session(LinkContext& link, LinkTarget& target, ConsoleSink& sink, ConsoleQueue& queue)
        : m_link(link),
          m_target(target),
          m_sink(sink),
          m_queue(queue),
          m_service(link.port, link.stop, link.timeScale) {}

    bool Enter() {
        const bool entered = WakeAndEnterService(m_service, kRetrieveFrame, [](int) {});
        m_sink.ConsoleEntered(entered);
        return entered;
    }

    void Command(const std::string& line) {
        const uint32_t newBaud = console::LinkSpeedAfter(line);
        // Refused before anything is written: once the logger had the line it would change speed,
        // and a port that cannot follow would lose it. A new speed equal to the current one
        // passes.
        if (newBaud > 0 && newBaud != m_target.baud && !m_link.port.CanChangeSpeed()) {
            m_sink.ConsoleReplyEnded(ConsoleReplyEnd::SpeedRefused);
            return;
        }
        const std::string wire = line + "\r";
        // Drops leftovers of an earlier reply, which would otherwise be read as the start of this
        // one.
        m_link.port.PurgeInput();
        m_link.port.Write(wire.data(), wire.size());
        m_sink.ConsoleSent(line);
        if (newBaud > 0) {
            ChangeSpeed(newBaud);
            m_sink.ConsoleReplyEnded(ConsoleReplyEnd::SpeedChanged);
            return;
        }
        m_sink.ConsoleReplyEnded(CollectReply(line));
    }

    void Leave() {
        // With an empty expected text this returns after a single write, without waiting for an
        // answer.
        m_service.ExchangeCommand("Exit\r", "", 0);
        m_service.Sleep(2);
        // The output has to drain before the close, or the tail of the exit command could be lost.
        m_link.port.Flush();
        m_link.port.Close();
    }

private:
    // The logger moves its PC side to the new speed as soon as the line is in, so the
    // port follows it the way a send reconnects, and nothing is awaited at the old speed.
    void ChangeSpeed(uint32_t baud) {
        m_service.Sleep(1);
        ReconnectAt(m_link, m_service, baud);
        // Set only after the reconnect has returned, so a failed one leaves the old speed in the
        // target.
        m_target.baud = baud;
        m_target.baudText = std::to_wstring(baud);
        m_sink.ConsoleSpeedChanged(baud);
    }

    // Gathers filtered bytes in one growing text and cuts complete lines from it, with done
    // marking how far they were handed over. Each pass checks for a close, reads once, cuts lines,
    // then tests the end conditions, so a marker wins over a time-out in the same pass.
    ConsoleReplyEnd CollectReply(const std::string& command) {
        const std::string echo = command + "\r\n";
        std::string text;
        size_t done = 0;     // text handed over as lines
        size_t echoEnd = 0;  // the echo of the command, when the logger gave one
        bool firstLine = true;
        const auto started = Clock::now();
        auto lastByte = started;

        // The piece after the last line end, as a line of its own.
        auto takeRest = [&](std::vector<std::string>& lines) {
            std::string rest = WithoutCr(std::string_view(text).substr(done));
            done = text.size();
            if (!rest.empty()) lines.push_back(std::move(rest));
        };
        auto hand = [&](std::vector<std::string>& lines) {
            if (!lines.empty()) m_sink.ConsoleReplyLines(std::move(lines));
        };

        for (;;) {
            if (m_link.stop.load()) throw PortFailure(ECANCELED);
            std::vector<std::string> lines;
            if (m_queue.Closing()) {
                takeRest(lines);
                hand(lines);
                return ConsoleReplyEnd::Closing;
            }
            unsigned char chunk[128] = {};
            const size_t n = m_link.port.Read(chunk, sizeof chunk);
            const auto now = Clock::now();
            const size_t before = text.size();
            for (size_t i = 0; i < n; ++i)
                if (IsReplyByte(chunk[i]) && text.size() < kConsoleReplyBytes)
                    text.push_back(static_cast<char>(chunk[i]));
            // Only kept bytes restart the quiet time. Line noise does not, nor do bytes past the
            // size limit, so an overlong reply can still end as quiet.
            if (text.size() > before) lastByte = now;

            std::optional<ConsoleReplyEnd> end;
            // The search stops at the first end marker; text after it in the same read is not
            // handed over.
            for (size_t lf = text.find('\n', done); lf != std::string::npos && !end;
                 lf = text.find('\n', done)) {
                std::string line = WithoutCr(std::string_view(text).substr(done, lf - done));
                done = lf + 1;
                // The exchange clears the flag on the first complete line whether it matches or
                // not, so a later line equal to the command is kept as reply text.
                if (std::exchange(firstLine, false) && line == command) {
                    echoEnd = done;
                    continue;
                }
                if (line.empty()) continue;
                if (line == "OK") end = ConsoleReplyEnd::Ok;
                if (IsErrorLine(line)) end = ConsoleReplyEnd::Error;
                // Moved only after both marker tests, since the line is empty afterwards. The
                // marker line itself is handed over as well.
                lines.push_back(std::move(line));
            }
            // The query end "\r\nOK" counts before its own line end arrives.
            if (!end && done > 0 && WithoutCr(std::string_view(text).substr(done)) == "OK") {
                // For "12\r\nOK" the loop above takes "12" and leaves "OK" as the rest. Requiring
                // an earlier line end keeps a bare "OK" at the very start from ending the reply
                // here.
                takeRest(lines);
                end = ConsoleReplyEnd::Ok;
            }
            if (end) {
                hand(lines);
                return *end;
            }

            // True for no text at all (0 <= 0), for a finished echo, and for a partial one: "Ti"
            // is a prefix of the echo of "Time". Anything more, even a blank line, moves the reply
            // to the quiet rule below.
            const bool onlyEcho = text.size() <= echoEnd || (firstLine && echo.starts_with(text));
            if (onlyEcho && now - started >= std::chrono::milliseconds(kConsoleAnswerMs)) {
                hand(lines);
                return ConsoleReplyEnd::NoAnswer;
            }
            // Two clocks apply: 500 ms since the last kept byte, or 30 s since the start for a
            // reply that keeps coming. An unfinished last line is handed over too.
            if (!onlyEcho && (now - lastByte >= std::chrono::milliseconds(kConsoleQuietMs) ||
                              now - started >= std::chrono::milliseconds(kConsoleReplyLimitMs))) {
                takeRest(lines);
                hand(lines);
                return ConsoleReplyEnd::Quiet;
            }
            hand(lines);
        }
    }

    LinkContext& m_link;
    LinkTarget& m_target;
    ConsoleSink& m_sink;
    ConsoleQueue& m_queue;
    ServiceLink m_service;
};

}  // namespace

// The target is this function's own copy and the session refers to it, so a speed change made
// during the session reaches EndLink.
LinkEnd RunServiceSession(LinkContext& link, LinkTarget target, ConsoleSink& sink, ConsoleQueue& queue) {
    TransferOutcome outcome;
    uint32_t error = 0;
    bool entered = false;
    try {
        Session session(link, target, sink, queue);
        OpenLink(link, target.baud);
        entered = session.Enter();
        for (auto item = queue.Pop(); item.kind != ConsoleQueue::Item::Kind::Close; item = queue.Pop()) {
            if (item.kind == ConsoleQueue::Item::Kind::EnterAgain) {
                // Enter stands on the left so that it runs even when an earlier entry succeeded;
                // the flag stays true once any entry was answered.
                entered = session.Enter() || entered;
            } else {
                session.Command(item.line);
            }
        }
        // Whatever happened, the logger is told to leave service mode.
        session.Leave();
    } catch (const PortFailure& e) {
        outcome.kind = OutcomeOf(link, e);
        error = e.Error();
    }
    // A port that never reached service mode is no link worth remembering. Silence is
    // said in the console itself, so only a port failure makes a message.
    return EndLink(link, target, std::move(outcome), error, LinkEnding{entered, false, false, {}});
}

}  // namespace brennic
