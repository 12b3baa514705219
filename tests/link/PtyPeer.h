#pragma once

// The far end of a pseudo-terminal, scripted by a test: every command line (ended by
// CR) the program writes is handed to a responder, whose answer is written back.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class PtyPeer {
public:
    using Responder = std::function<std::string(const std::string& line)>;

    // A responder answer of kHangUp closes the master: the cable is pulled.
    static constexpr const char* kHangUp = "\x04<hang up>";
    // kDropLine hangs up the program's side but keeps the pseudo-terminal: its reads
    // fail, and the device can be opened again, like a USB adapter that reset. Needs
    // CAP_SYS_ADMIN (see CanDropLine).
    static constexpr const char* kDropLine = "\x04<drop line>";

    static bool DropLine(const std::string& path) {
        int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        bool ok = ::ioctl(fd, TIOCVHANGUP) == 0;
        ::close(fd);
        return ok;
    }
    static bool CanDropLine() {
        PtyPeer probe;
        return DropLine(probe.Path());
    }

    explicit PtyPeer(Responder responder = {}) : m_responder(std::move(responder)) {
        int slave = -1;
        char name[256] = {};
        if (::openpty(&m_master, &slave, name, nullptr, nullptr) != 0) return;
        termios tio{};
        ::tcgetattr(slave, &tio);
        ::cfmakeraw(&tio);
        ::tcsetattr(slave, TCSANOW, &tio);
        ::close(slave);
        m_path = name;
        m_thread = std::thread([this] { Serve(); });
    }
    ~PtyPeer() { HangUp(); }

    const std::string& Path() const { return m_path; }

    // The cable goes away: the program's next read fails.
    void HangUp() {
        m_stop = true;
        if (m_thread.joinable()) m_thread.join();
        if (m_master >= 0) ::close(m_master);
        m_master = -1;
    }

    // Bytes the logger prints on its own (its measurement lines).
    bool Write(const std::string& bytes) {
        return m_master >= 0 &&
               ::write(m_master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    }

    // Bytes the logger prints without a pause, as fast as the program takes them (a
    // pseudo-terminal has no line speed). Gives up once `stop` is set: nobody reads then.
    bool WriteAll(std::string_view bytes, const std::atomic<bool>& stop) {
        if (m_master < 0) return false;
        ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
        while (!bytes.empty()) {
            if (stop) return false;
            const ssize_t n = ::write(m_master, bytes.data(), bytes.size());
            if (n > 0) {
                bytes.remove_prefix(static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
            pollfd p{m_master, POLLOUT, 0};
            ::poll(&p, 1, 10);
        }
        return true;
    }

    std::vector<std::string> Lines() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_lines;
    }
    // Lines once `count` have arrived (or after two seconds): the peer reads on its own
    // thread, which a loaded machine may hold up.
    std::vector<std::string> LinesAfter(size_t count) {
        for (int i = 0; i < 200 && Lines().size() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return Lines();
    }
    // The line speed the program had set when each line arrived.
    std::vector<speed_t> Speeds() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_speeds;
    }

private:
    void Serve() {
        std::string pending;
        while (!m_stop) {
            pollfd p{m_master, POLLIN, 0};
            int r = ::poll(&p, 1, 5);
            if (r <= 0) continue;
            if (!(p.revents & POLLIN)) {
                // nobody holds the other side right now
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            char buf[512];
            ssize_t n = ::read(m_master, buf, sizeof buf);
            if (n <= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
            pending.append(buf, static_cast<size_t>(n));
            size_t cr;
            while ((cr = pending.find('\r')) != std::string::npos) {
                std::string line = pending.substr(0, cr + 1);
                pending.erase(0, cr + 1);
                {
                    termios tio{};
                    ::tcgetattr(m_master, &tio);  // on a master this reads the program's side
                    std::lock_guard<std::mutex> lock(m_mutex);
                    m_lines.push_back(line);
                    m_speeds.push_back(::cfgetospeed(&tio));
                }
                if (m_responder) {
                    std::string answer = m_responder(line);
                    if (answer == kHangUp) {
                        ::close(m_master);
                        m_master = -1;
                        return;
                    }
                    if (answer == kDropLine) {
                        DropLine(m_path);
                        continue;
                    }
                    if (!answer.empty()) (void)!::write(m_master, answer.data(), answer.size());
                }
            }
        }
    }

    int m_master = -1;
    std::string m_path;
    Responder m_responder;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::vector<speed_t> m_speeds;
};
