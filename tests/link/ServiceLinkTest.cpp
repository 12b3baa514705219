/*
 * Checks the command exchange of a ServiceLink: what it writes, how often it repeats a line, which
 * text it accepts as the answer and what remains in ReplyText. Except for the overlong reply, the
 * tests run over a pseudo-terminal. A responder on the peer's thread turns a received line into a
 * reply, while the test thread waits in ExchangeCommand and afterwards compares the reply text and
 * the peer's record of lines.
 */
#include <gtest/gtest.h>

#include "core/link/SerialPort.h"
#include "core/link/ServiceLink.h"
#include "PtyPeer.h"

using namespace brennic;

namespace {

// Members are built in declaration order: the port needs the peer's path, and the link needs the
// port and the stop flag. Destruction runs the other way round, link first.
struct Linked {
    explicit Linked(PtyPeer::Responder r) : peer(std::move(r)) {
        port.Open(115200);
        port.SetReadTimeouts(kTransferReadTimeouts);
    }
    PtyPeer peer;
    CSerialPort port{peer.Path()};
    std::atomic<bool> stop{false};
    ServiceLink link{port, stop};
};

}  // namespace

TEST(ExchangeCommand, EmptyExpectedTextOnlyWrites) {
    Linked l([](const std::string&) { return std::string("ignored\r\n"); });
    EXPECT_TRUE(l.link.ExchangeCommand("\r", "", 10));
    EXPECT_EQ(l.link.ReplyText(), "");
    // The peer reads on its own thread; give it time on a loaded machine.
    for (int i = 0; i < 200 && l.peer.Lines().empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(l.peer.Lines(), std::vector<std::string>{"\r"});
}

TEST(ExchangeCommand, ReplyIsFilteredAndFoundAcrossReads) {
    // The explicit length of 27 keeps the zero byte from ending the text. The literal is split
    // after \xff because the a of "arted" would otherwise be read as another hex digit.
    std::string noisy("Service\x00 mo\tde\x7f st\x80\xff" "arted\r\n", 27);
    Linked l([&](const std::string& line) { return line == "Service\r" ? noisy : std::string(); });
    EXPECT_TRUE(l.link.ExchangeCommand("Service\r", "Service mode started", 10));
    EXPECT_EQ(l.link.ReplyText(), "Service mode started\r\n");
}

TEST(ExchangeCommand, AnswerOnTheSecondAttemptIsAccepted) {
    int seen = 0;
    Linked l([&](const std::string&) { return ++seen == 2 ? std::string("Service mode started\r\n") : std::string(); });
    EXPECT_TRUE(l.link.ExchangeCommand("Service\r", "Service mode started", 2));
    EXPECT_EQ(l.peer.Lines().size(), 2u);
    EXPECT_EQ(l.link.RetryDelay(), 100);  // the first attempt ran out of polls
}

TEST(ExchangeCommand, SilenceGivesNoResponseAfterThreeAttempts) {
    Linked l([](const std::string&) { return std::string(); });
    EXPECT_FALSE(l.link.ExchangeCommand("Config1?\r", "\r\nOK", 1));
    EXPECT_EQ(l.peer.Lines(), std::vector<std::string>(3, "Config1?\r"));
}

TEST(ExchangeCommand, EchoCountsAndPartialReplyOfTheLastAttemptStays) {
    Linked echo([](const std::string& line) { return line; });
    EXPECT_TRUE(echo.link.ExchangeCommand("OK?\r", "OK", 5));

    Linked partial([](const std::string&) { return std::string("a 1, M=1\r\n"); });
    EXPECT_FALSE(partial.link.ExchangeCommand("Config1?\r", "\r\nOK", 1));
    EXPECT_EQ(partial.link.ReplyText(), "a 1, M=1\r\n");
}

TEST(ExchangeCommand, OverlongReplyKeepsItsBeginning) {
    CSerialPort port{std::string()};
    std::atomic<bool> stop{false};
    ServiceLink link(port, stop);
    std::string big;
    for (int i = 0; i < 1200; ++i) big += "line" + std::to_string(i % 10) + "xx\r\n";  // 9600 bytes
    big += std::string(3000, 'Z') + "\r\nOK";
    // substr shortens the last chunk, so the length passed on is chunk.size() and not 128.
    for (size_t pos = 0; pos < big.size(); pos += 128) {
        std::string chunk = big.substr(pos, 128);
        link.AppendFiltered(reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size());
    }
    ASSERT_EQ(link.ReplyText().size(), kReplyBufferSize - 1);
    EXPECT_EQ(link.ReplyText(), big.substr(0, kReplyBufferSize - 1));
}

TEST(ExchangeCommand, StopRequestEndsAWaitEarly) {
    Linked l([](const std::string&) { return std::string(); });
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        l.stop = true;
    });
    uint32_t code = 0;
    // Without an exception code stays 0 and the comparison at the end fails. The join has to
    // happen in either case, since destroying a joinable thread ends the program.
    try {
        l.link.ExchangeCommand("Service\r", "Service mode started", 100);
    } catch (const PortFailure& e) {
        code = e.Error();
    }
    stopper.join();
    EXPECT_EQ(code, static_cast<uint32_t>(ECANCELED));
}
