#include "cli/ConsoleCommand.h"

#include <signal.h>

#include <condition_variable>
#include <mutex>

#include "cli/Commands.h"
#include "cli/TimeScale.h"
#include "core/console/ConsoleText.h"
#include "core/link/ServiceSession.h"
#include "core/util/Text.h"

namespace brennic::cli {

namespace {

constexpr const char* kPrompt = "brennic> ";

volatile sig_atomic_t g_consoleInterrupted = 0;
void OnConsoleInterrupt(int) {
    g_consoleInterrupted = 1;
}

// The session's host on a terminal: reply lines to standard output as they come (secret
// values masked unless asked), and a wait for the end of each reply.
class CliConsoleSink : public ConsoleSink {
public:
    CliConsoleSink(std::ostream& out, bool showSecrets) : m_out(out), m_showSecrets(showSecrets) {}

    void ConsoleEntered(bool entered) override {
        Note([&] { m_entries.push_back(entered); });
    }
    void ConsoleSent(const std::string&) override {}
    void ConsoleReplyLines(std::vector<std::string> lines) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& line : lines) m_out << (m_showSecrets ? line : console::MaskSecrets(line)) << "\n";
        m_out.flush();
    }
    void ConsoleReplyEnded(ConsoleReplyEnd end) override {
        Note([&] { m_ends.push_back(end); });
    }
    void ConsoleSpeedChanged(uint32_t baud) override {
        Note([&] { m_baud = baud; });
    }
    void ConsoleEnded() override {
        Note([&] { m_ended = true; });
    }

    // The answer to the `n`th service entry (from 1); nullopt when the session ended.
    std::optional<bool> AwaitEntry(size_t n) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_ended || m_entries.size() >= n; });
        if (m_entries.size() >= n) return m_entries[n - 1];
        return std::nullopt;
    }
    // How the `n`th reply ended; nullopt when the session ended first.
    std::optional<ConsoleReplyEnd> AwaitReply(size_t n) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_ended || m_ends.size() >= n; });
        if (m_ends.size() >= n) return m_ends[n - 1];
        return std::nullopt;
    }
    uint32_t Baud() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_baud;
    }
    // Standard output closed or failed: nobody reads the replies any more.
    bool OutputFailed() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return !m_out;
    }

private:
    template <class F>
    void Note(F&& f) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            f();
        }
        m_changed.notify_all();
    }

    std::ostream& m_out;
    bool m_showSecrets;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<bool> m_entries;
    std::vector<ConsoleReplyEnd> m_ends;
    uint32_t m_baud = 0;
    bool m_ended = false;
};

// What the technician is asked before a command that changes more than one setting;
// empty for the others.
std::string Question(const std::string& line) {
    const console::CommandEffect effect = console::EffectOf(line);
    const std::string command = console::MaskSecrets(line);
    switch (effect.kind) {
        case console::CommandEffect::Kind::ResetsDefaults:
            return "This resets the logger to its defaults. Send " + command + "?";
        case console::CommandEffect::Kind::SavesConfig:
            return "This makes the logger keep its present settings. Send " + command + "?";
        case console::CommandEffect::Kind::ChangesSpeed:
            return "This changes the speed of the logger's serial port " + std::to_string(effect.port) +
                   (effect.port == 2 ? "; the console follows it" : "") + ". Send " + command + "?";
        case console::CommandEffect::Kind::Plain:
            break;
    }
    return {};
}

bool Confirm(const std::string& question, std::istream& in, std::ostream& out) {
    out << question << " [y/N] " << std::flush;
    std::string answer;
    if (!std::getline(in, answer)) return false;
    return answer == "y" || answer == "Y" || answer == "yes";
}

// The next command: from -c, or a line of the input. False at the end.
class CommandSource {
public:
    explicit CommandSource(const ConsoleOptions& o) : m_options(o) {}
    bool Next(std::string& line, std::ostream& out) {
        if (!m_options.commands.empty()) {
            if (m_next >= m_options.commands.size()) return false;
            line = m_options.commands[m_next++];
            return true;
        }
        if (!m_options.input) return false;
        if (m_options.interactive) out << kPrompt << std::flush;
        if (std::getline(*m_options.input, line)) return true;
        // Ctrl-D leaves the prompt on its line; what follows starts on its own.
        if (m_options.interactive) out << "\n" << std::flush;
        return false;
    }

private:
    const ConsoleOptions& m_options;
    size_t m_next = 0;
};

}  // namespace

int RunConsole(CArdvelSetupDoc& doc, const ConsoleOptions& o, std::ostream& out, std::ostream& err) {
    CliConsoleSink sink(out, o.showSecrets);
    struct sigaction interrupt {};
    struct sigaction oldInt {
    }, oldTerm{}, oldPipe{};
    interrupt.sa_handler = OnConsoleInterrupt;
    sigemptyset(&interrupt.sa_mask);
    g_consoleInterrupted = 0;
    // No restart: a read waiting for the next typed line returns, and the console closes.
    sigaction(SIGINT, &interrupt, &oldInt);
    sigaction(SIGTERM, &interrupt, &oldTerm);
    // A reader that goes away (`| head`) must not kill us before "Exit" leaves service mode:
    // the write fails instead, and the loop below stops at the next command.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &oldPipe);

    doc.SetTimeScale(TestTimeScale());
    int rc = kExitOk;
    bool opened = doc.OpenConsole(sink, o.target);
    std::optional<bool> entered = opened ? sink.AwaitEntry(1) : std::nullopt;
    if (entered && !*entered) {
        err << "brennicsetup-cli: " << kNoResponseText << "\n";
        rc = kExitNoResponse;
    } else if (entered) {
        if (o.interactive)
            err << "In service mode on " << o.target.address.Text() << " at " << o.target.baud
                << " bps. Ctrl-D leaves service mode.\n";
        CommandSource source(o);
        size_t replies = 0;
        std::string typed;
        while (!g_consoleInterrupted && !sink.OutputFailed() && source.Next(typed, out)) {
            const std::string command = console::CleanCommand(typed);
            if (command.empty()) continue;
            if (command.size() > console::kMaxCommandLength) {
                err << "brennicsetup-cli console: a command line holds at most " << console::kMaxCommandLength
                    << " characters\n";
                if (!o.interactive) {
                    rc = kExitUsage;
                    break;
                }
                continue;
            }
            if (o.interactive) {
                const std::string question = Question(command);
                if (!question.empty() && !Confirm(question, *o.input, out)) {
                    err << "Not sent.\n";
                    continue;
                }
            }
            if (!doc.ConsoleCommand(command)) break;
            const std::optional<ConsoleReplyEnd> end = sink.AwaitReply(++replies);
            if (!end) break;
            if (*end == ConsoleReplyEnd::NoAnswer) {
                err << "brennicsetup-cli: " << kConsoleNoAnswerText << "\n";
                if (!o.interactive) {
                    rc = kExitNoResponse;
                    break;
                }
            } else if (*end == ConsoleReplyEnd::Error) {
                // The logger refused the command: a script stops here, a technician goes on.
                if (!o.interactive) {
                    err << "brennicsetup-cli console: the logger answered ERROR to '"
                        << console::MaskSecrets(command) << "'\n";
                    rc = kExitLoggerError;
                    break;
                }
            } else if (*end == ConsoleReplyEnd::SpeedRefused) {
                err << "brennicsetup-cli console: "
                    << FixedSpeedText(o.target.address.Text(), o.target.baud, console::LinkSpeedAfter(command)) << "\n";
                if (!o.interactive) {
                    rc = kExitCommError;
                    break;
                }
            } else if (*end == ConsoleReplyEnd::SpeedChanged && o.interactive) {
                err << "Now at " << sink.Baud() << " bps.\n";
            }
        }
    }
    doc.CloseConsole();
    doc.WaitForConsole(std::chrono::hours(1));
    sigaction(SIGINT, &oldInt, nullptr);
    sigaction(SIGTERM, &oldTerm, nullptr);
    sigaction(SIGPIPE, &oldPipe, nullptr);
    // A port that failed outranks what the commands did.
    const int link = ExitCodeOf(doc.LastOutcome());
    return link != kExitOk ? link : rc;
}

}  // namespace brennic::cli
