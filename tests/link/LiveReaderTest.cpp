// The live reader over a real pseudo-terminal: what reaches its sink, how it ends, and
// how it shares the port with the transfers.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/document/ArdvelSetupDoc.h"
#include "core/link/SerialPort.h"
#include "core/live/LiveReader.h"
#include "core/util/Text.h"
#include "PtyPeer.h"
#include "RecordingHost.h"

using namespace brennic;
using namespace std::chrono_literals;

namespace {

// A sink as a test host: records everything, on the reader's thread.
class RecordingSink : public LiveSink {
public:
    void LiveStarted(const std::vector<std::wstring>& columns) override {
        std::lock_guard<std::mutex> l(m);
        starts.push_back(columns);
        changed.notify_all();
    }
    void LiveLinesArrived(std::vector<LiveLine> batch) override {
        std::lock_guard<std::mutex> l(m);
        for (auto& line : batch) lines.push_back(std::move(line));
        changed.notify_all();
    }
    void LiveEnded() override {
        std::lock_guard<std::mutex> l(m);
        ++ends;
        changed.notify_all();
    }
    template <class Pred>
    bool WaitFor(Pred pred, std::chrono::milliseconds timeout = 5s) {
        std::unique_lock<std::mutex> l(m);
        return changed.wait_for(l, timeout, [&] { return pred(*this); });
    }
    std::vector<LiveLine> Lines() {
        std::lock_guard<std::mutex> l(m);
        return lines;
    }

    std::mutex m;
    std::condition_variable changed;
    std::vector<std::vector<std::wstring>> starts;
    std::vector<LiveLine> lines;
    int ends = 0;
};

class LiveReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        doc.SetProbePortsOnNew(false);
        doc.SetSensorLibraryPaths({});
        doc.OnNewDocument();
    }
    void Connect(PtyPeer::Responder responder = {}) {
        peer = std::make_unique<PtyPeer>(std::move(responder));
        store.Pc.PcComPort = WidenBytes(peer->Path());
    }
    void StopAndWait() {
        doc.StopLive();
        ASSERT_TRUE(doc.WaitForLiveReader());
    }

    std::unique_ptr<PtyPeer> peer;
    ConfigurationStore store;
    RecordingHost host;
    CArdvelSetupDoc doc{store, host};
    RecordingSink sink;
};

// Answers a retrieve or send well enough for it to succeed.
std::string Logger(const std::string& raw) {
    std::string line = raw[0] == '\n' ? raw.substr(1) : raw;
    if (line == "\r" || line == "Exit\r") return "";
    if (line == "Service\r") return "Service mode started\r\n";
    if (line.size() > 2 && line[line.size() - 2] == '?') return "\r\nOK\r\n";
    return "OK\r\n";
}

}  // namespace

TEST_F(LiveReaderTest, ListsWholeLinesAndEndsWithThePortClosed) {
    Connect();
    store.Output[0].Input = L"AIN1";
    store.Output[0].Alias = L"LEVEL";
    store.Output[0].Max = 1;
    store.System.DataFormat = L"CSV";
    ASSERT_TRUE(doc.StartLive(sink, doc.StoredLinkTarget()));
    EXPECT_EQ(doc.Slot().Bits(), kLiveBit);
    ASSERT_TRUE(sink.WaitFor([](auto& s) { return !s.starts.empty(); }));
    EXPECT_EQ(sink.starts.front(), (std::vector<std::wstring>{L"LEVEL", L"Max"}));

    // Half a line, then a pause longer than a read waits for more, then the rest.
    std::this_thread::sleep_for(200ms);  // the reader has the port open by now
    ASSERT_TRUE(peer->Write("Battery ok\r\n14.03.2026,09:00:00,1.25"));
    std::this_thread::sleep_for(250ms);
    EXPECT_EQ(sink.Lines().size(), 1u);  // never half a line
    ASSERT_TRUE(peer->Write("0,1.5\r\n"));
    ASSERT_TRUE(sink.WaitFor([](auto& s) { return s.lines.size() == 2; }));
    auto lines = sink.Lines();
    EXPECT_EQ(lines[0], (LiveLine::Other(L"Battery ok")));
    EXPECT_EQ(lines[1], LiveLine::Measurement(L"14.03.2026,09:00:00,1.250,1.5",
                                              {L"14.03.2026", L"09:00:00", L"1.250", L"1.5"}));

    StopAndWait();
    EXPECT_EQ(doc.Slot().Bits(), 0u);
    EXPECT_EQ(sink.ends, 1);
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_EQ(doc.LastOutcome().kind, TransferOutcome::Kind::Success);
    // The port's lock is released: another program can take the line now.
    CSerialPort other(peer->Path());
    EXPECT_NO_THROW(other.Open(115200));
}

TEST_F(LiveReaderTest, PortFailuresAreToldAndTheBitStaysUntilStop) {
    struct Case {
        const char* name;
        bool holdPort;  // else the device does not exist
        TransferOutcome::Kind kind;
        const char* text;
    };
    const Case cases[] = {
        {"no such port", false, TransferOutcome::Kind::CommunicationError, kCommErrorText},
        {"port held by another program", true, TransferOutcome::Kind::PortInUse, kPortInUseText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingHost caseHost;
        ConfigurationStore caseStore;
        CArdvelSetupDoc caseDoc(caseStore, caseHost);
        caseDoc.SetProbePortsOnNew(false);
        caseDoc.SetSensorLibraryPaths({});
        caseDoc.OnNewDocument();
        PtyPeer line;
        CSerialPort holder(line.Path());
        if (c.holdPort) holder.Open(115200);
        caseStore.Pc.PcComPort = c.holdPort ? WidenBytes(line.Path()) : L"/dev/brennic-no-such-port";
        RecordingSink caseSink;

        ASSERT_TRUE(caseDoc.StartLive(caseSink, caseDoc.StoredLinkTarget()));
        ASSERT_TRUE(caseDoc.WaitForLiveReader());
        ASSERT_EQ(caseHost.Boxes().size(), 1u);
        EXPECT_EQ(caseHost.Boxes()[0].caption, kErrorCaption);
        EXPECT_EQ(caseHost.Boxes()[0].text.rfind(c.text, 0), 0u) << caseHost.Boxes()[0].text;
        bool traced = false;
        for (const auto& t : caseHost.Traces())
            traced = traced || t.rfind("Handle Exception, Message ", 0) == 0;
        EXPECT_TRUE(traced);
        EXPECT_EQ(caseDoc.LastOutcome().kind, c.kind);
        EXPECT_EQ(caseSink.ends, 1);
        // The reader left nothing open: once the other program lets go, the line is free.
        if (c.holdPort) {
            holder.Close();
            CSerialPort after(line.Path());
            EXPECT_NO_THROW(after.Open(115200));
        }

        // Still counted as reading: nothing else starts until Stop.
        EXPECT_EQ(caseDoc.Slot().Bits(), kLiveBit);
        EXPECT_FALSE(caseDoc.StartRetrieve(caseDoc.StoredLinkTarget()));
        EXPECT_FALSE(caseDoc.StartLive(caseSink, caseDoc.StoredLinkTarget()));
        caseDoc.StopLive();
        EXPECT_EQ(caseDoc.Slot().Bits(), 0u);
    }
}

TEST_F(LiveReaderTest, NothingStartsWhileATransferRuns) {
    Connect();
    doc.Slot().Release(doc.Slot().Bits());
    EXPECT_TRUE(doc.Slot().TryTake(kSendBit));
    EXPECT_FALSE(doc.StartLive(sink, doc.StoredLinkTarget()));
    EXPECT_FALSE(doc.IsLiveReaderRunning());
    EXPECT_EQ(doc.Slot().Bits(), kSendBit);
    doc.Slot().Release(doc.Slot().Bits());
}

TEST_F(LiveReaderTest, StopAndStartWithinOnePassLeaveOneReader) {
    Connect();
    ASSERT_TRUE(doc.StartLive(sink, doc.StoredLinkTarget()));
    ASSERT_TRUE(sink.WaitFor([](auto& s) { return !s.starts.empty(); }));
    doc.StopLive();
    ASSERT_TRUE(
        doc.StartLive(sink, doc.StoredLinkTarget()));  // the bit is set again before the old reader looks
    // The old reader ends although the bit is as it saw it, and the new one takes over.
    ASSERT_TRUE(sink.WaitFor([](auto& s) { return s.starts.size() == 2 && s.ends == 1; }));
    std::this_thread::sleep_for(200ms);
    ASSERT_TRUE(peer->Write("01.02.2026 03:04:05\r\n"));
    ASSERT_TRUE(sink.WaitFor([](auto& s) { return s.lines.size() == 1; }));
    StopAndWait();
    EXPECT_EQ(sink.ends, 2);
}

TEST_F(LiveReaderTest, ATransferRightAfterAStopWaitsForThePort) {
    Connect(Logger);
    ASSERT_TRUE(doc.StartLive(sink, doc.StoredLinkTarget()));
    ASSERT_TRUE(sink.WaitFor([](auto& s) { return !s.starts.empty(); }));
    std::this_thread::sleep_for(150ms);
    // A page refresh clears the bit; the user presses Retrieve at once.
    doc.StopLive();
    ASSERT_TRUE(doc.StartRetrieve(doc.StoredLinkTarget()));
    ASSERT_TRUE(doc.WaitForTransfer(2min));
    EXPECT_EQ(doc.LastOutcome().kind, TransferOutcome::Kind::Success);
    EXPECT_TRUE(host.Boxes().empty());
    EXPECT_FALSE(doc.IsLiveReaderRunning());
    EXPECT_EQ(sink.ends, 1);
}

TEST_F(LiveReaderTest, ClosingTheDocumentEndsTheReader) {
    Connect();
    {
        RecordingHost h;
        ConfigurationStore s;
        auto d = std::make_unique<CArdvelSetupDoc>(s, h);
        d->SetProbePortsOnNew(false);
        d->SetSensorLibraryPaths({});
        d->OnNewDocument();
        s.Pc.PcComPort = WidenBytes(peer->Path());
        ASSERT_TRUE(d->StartLive(sink, d->StoredLinkTarget()));
        ASSERT_TRUE(sink.WaitFor([](auto& r) { return !r.starts.empty(); }));
        d.reset();  // joins the reader
        EXPECT_TRUE(h.Boxes().empty());
    }
    EXPECT_EQ(sink.ends, 1);
    CSerialPort other(peer->Path());
    EXPECT_NO_THROW(other.Open(115200));
}

// A megabyte without a line end goes by at the speed the port delivers it (a
// pseudo-terminal has no line speed), dropped at the reader's limit, and the row after
// it comes out as soon as it arrives.
TEST_F(LiveReaderTest, AMegabyteWithoutALineEndHoldsUpNoRow) {
    Connect();
    ASSERT_TRUE(doc.StartLive(sink, doc.StoredLinkTarget()));
    ASSERT_TRUE(sink.WaitFor([](auto& s) { return !s.starts.empty(); }));
    std::this_thread::sleep_for(200ms);  // the reader has the port open by now
    std::atomic<bool> stop{false};
    std::thread logger(
        [&] { peer->WriteAll(std::string(1 << 20, 'x') + "\r\n01.02.2026 03:04:05\r\n", stop); });
    const bool arrived =
        sink.WaitFor([](auto& s) { return !s.lines.empty() && s.lines.back().measurement; }, 60s);
    stop = true;
    logger.join();
    StopAndWait();
    ASSERT_TRUE(arrived);
    for (const LiveLine& line : sink.Lines()) EXPECT_LE(line.text.size(), LiveLineReader::kMaxPending);
    EXPECT_EQ(sink.Lines().back().text, L"01.02.2026 03:04:05");
}

namespace {

// A serial line at 115200 bps from a logger that prints without a pause, as the tty holds
// it: at most 4096 bytes wait unread, and what arrives beyond them is lost. Its clock
// runs with the reader's calls: the time between two reads as it really passed, and a
// read as long as the line takes to bring what it asks for (its 100 ms at most), so the
// bytes that reach the reader do not depend on how fast this machine is.
class ContinuousLine : public Port {
public:
    static constexpr size_t kTtyBuffer = 4096;

    explicit ContinuousLine(std::string output) : m_output(std::move(output)) {}

    void Open(uint32_t baud) override {
        m_open = true;
        m_bytesPerSecond = baud / 10.0;  // 8N1: ten bits a byte
        m_lastRead = std::chrono::steady_clock::now();
    }
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }
    void ReleaseAfterTransfer(uint32_t) override { Close(); }
    void SetReadTimeouts(const ReadTimeouts& t) override { m_timeouts = t; }
    size_t Read(void* buffer, size_t count) override {
        if (!m_open) throw PortFailure(EBADF);
        m_seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - m_lastRead).count();
        Arrive();
        auto* out = static_cast<char*>(buffer);
        size_t got = Take(out, count);
        if (got < count) {
            // The tty is empty now: the read takes the rest as the line brings it.
            m_seconds += std::min(m_timeouts.totalMs / 1000.0, (count - got) / m_bytesPerSecond);
            Arrive();
            got += Take(out + got, count - got);
        }
        m_lastRead = std::chrono::steady_clock::now();
        return got;
    }
    void Write(const void*, size_t) override {}
    void PurgeInput() override { m_held.clear(); }
    void Flush() override {}

    // Everything was sent and read.
    bool Drained() const { return m_sent == m_output.size() && m_held.empty(); }
    size_t Lost() const { return m_lost; }

private:
    void Arrive() {
        const auto due = std::min(m_output.size(), static_cast<size_t>(m_seconds * m_bytesPerSecond));
        for (; m_sent < due; ++m_sent) {
            if (m_held.size() < kTtyBuffer) {
                m_held.push_back(m_output[m_sent]);
            } else {
                ++m_lost;
            }
        }
    }
    size_t Take(char* out, size_t count) {
        const size_t n = std::min(count, m_held.size());
        std::copy_n(m_held.begin(), n, out);
        m_held.erase(0, n);
        return n;
    }

    std::string m_output;
    bool m_open = false;
    double m_bytesPerSecond = 0;
    ReadTimeouts m_timeouts;
    double m_seconds = 0;  // of line time since the port was opened
    std::chrono::steady_clock::time_point m_lastRead;
    size_t m_sent = 0, m_lost = 0;
    std::string m_held;
};

}  // namespace

// A talkative logger at 115 200 bps: every row it prints reaches the sink, in order.
TEST(LiveReaderLine, ContinuousOutputAt115200LosesNoRow) {
    constexpr int kRows = 1000;
    std::string output;
    for (int i = 0; i < kRows; ++i) output += "14.03.2026 09:00:00 " + std::to_string(i) + "\r\n";
    ContinuousLine line(output);
    ConfigurationStore store;
    ResetToDefaults(store);
    store.Output[0].Input = L"AIN1";
    store.Output[0].Alias = L"N";
    store.System.DataFormat = L"Default";
    std::mutex storeMutex;
    std::atomic<bool> stop{false};
    RecordingHost host;
    LinkContext link{line, stop, store, storeMutex, host, PortEnvironment{}, 1.0};
    RecordingSink sink;
    RunLiveReader(link, MakeLinkTarget(L"/dev/memory", L"115200"), sink, [&line] { return !line.Drained(); });

    EXPECT_EQ(line.Lost(), 0u);
    const auto lines = sink.Lines();
    ASSERT_EQ(lines.size(), static_cast<size_t>(kRows));
    for (int i = 0; i < kRows; ++i) {
        ASSERT_TRUE(lines[i].measurement) << i;
        ASSERT_EQ(lines[i].cells[2], std::to_wstring(i));
    }
    EXPECT_TRUE(host.Boxes().empty());
}
