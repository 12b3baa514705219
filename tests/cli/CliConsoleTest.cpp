// brennicsetup-cli console against the logger simulator.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <sstream>

#include "../support/SimProcess.h"
#include "../support/TempDir.h"
#include "cli/Commands.h"
#include "CliTestSupport.h"
#include "core/link/SerialPort.h"

using testing_cli::Lines;
using testing_cli::Result;

namespace {

// Matches a whole line, not a part of one, so "Name LAKE2" is not found inside a longer line.
bool HasLine(const std::string& text, const std::string& line) {
    const auto lines = Lines(text);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class CliConsoleTest : public ::testing::Test {
protected:
    // Shortens the waits on the link, which matters most for the tests in which the logger stays
    // silent. It is set before a test starts its simulator or runs a command.
    void SetUp() override { ::setenv("BRENNIC_TEST_TIME_SCALE", "0.1", 1); }
    void TearDown() override { ::unsetenv("BRENNIC_TEST_TIME_SCALE"); }

    // Starts a simulator whose PIN and password are known, so that the tests can search the output
    // for them. It returns void because the ASSERT macros require that; a failed one leaves this
    // helper only.
    void StartSim(std::vector<std::string> args = {}) {
        brennic::ConfigurationStore logger;
        brennic::ResetToDefaults(logger);
        logger.Modem.ModemPIN = L"4711";
        logger.Modem.Password = L"hunter2";
        logger.System.Name = L"RIVER7";
        sim = std::make_unique<testsupport::SimulatedLogger>(BRENNIC_SIM_PATH, tmp.Path(), &logger, args);
        ASSERT_FALSE(sim->Path().empty());
    }
    // Puts the command and the simulator's port in front of the arguments, so StartSim has to come
    // first. Without an input the command gets an empty stream and ends there, instead of reading
    // the test's own standard input.
    Result Console(std::vector<std::string> args, std::istream* in = nullptr) {
        args.insert(args.begin(), {"console", "--port", sim->Path()});
        std::ostringstream out, err;
        std::istringstream none;
        const int code = brennic::cli::Run(args, out, err, in ? in : &none);
        return {code, out.str(), err.str()};
    }
    std::vector<std::string> Received() { return sim->ReceivedLines(true); }

    testsupport::TempDir tmp{"cli-console"};
    std::unique_ptr<testsupport::SimulatedLogger> sim;
};

}  // namespace

TEST_F(CliConsoleTest, PrintsTheModemLinesWithTheSecretsMasked) {
    StartSim();
    const Result r = Console({"-c", "Modem?"});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_TRUE(HasLine(r.out, "ModemPIN ********")) << r.out;
    EXPECT_TRUE(HasLine(r.out, "Password ********")) << r.out;
    EXPECT_EQ(r.out.find("4711"), std::string::npos);
    EXPECT_EQ(r.out.find("hunter2"), std::string::npos);
    EXPECT_EQ(r.err.find("4711"), std::string::npos);
    EXPECT_EQ(Lines(r.out).back(), "OK");
    // The frame around each session: a bare CR, Exit and Service to enter service mode, then the
    // commands, then Exit to leave it. The later tests expect the same frame.
    EXPECT_EQ(Received(), (std::vector<std::string>{"\r", "Exit\r", "Service\r", "Modem?\r", "Exit\r"}));

    const Result shown = Console({"-c", "Modem?", "--show-secrets"});
    ASSERT_EQ(shown.code, 0) << shown.err;
    EXPECT_TRUE(HasLine(shown.out, "ModemPIN 4711")) << shown.out;
}

TEST_F(CliConsoleTest, RunsTheCommandsInOrderUntilTheLoggerRefusesOne) {
    StartSim();
    const Result r = Console({"-c", "Name LAKE2", "-c", "Frobnicate", "-c", "System?"});
    EXPECT_EQ(r.code, brennic::cli::kExitLoggerError);
    // OK answers the name and ERROR the unknown command. System? would have printed more lines,
    // but it is not run after a refusal.
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{"OK", "ERROR"}));
    EXPECT_NE(r.err.find("ERROR to 'Frobnicate'"), std::string::npos) << r.err;
    // System? is missing from what the logger received, while the closing Exit is still sent.
    EXPECT_EQ(Received(), (std::vector<std::string>{"\r", "Exit\r", "Service\r", "Name LAKE2\r",
                                                    "Frobnicate\r", "Exit\r"}));
}

TEST_F(CliConsoleTest, ReadsCommandsFromStandardInputThatIsNoTerminal) {
    StartSim();
    // The empty line and the one made of blanks are skipped, and the CR before the last line feed
    // is not passed on as part of the command, as the received lines below show.
    std::istringstream in("Name LAKE2\n\n  \nSystem?\r\n");
    const Result r = Console({}, &in);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(Lines(r.out).front(), "OK");
    EXPECT_TRUE(HasLine(r.out, "Name LAKE2")) << r.out;
    EXPECT_EQ(r.out.find("brennic>"), std::string::npos);  // no prompt
    EXPECT_EQ(Received(),
              (std::vector<std::string>{"\r", "Exit\r", "Service\r", "Name LAKE2\r", "System?\r", "Exit\r"}));
}

TEST_F(CliConsoleTest, SilenceAndPortFailuresHaveTheLinkExitCodes) {
    struct Case {
        std::vector<std::string> simArgs;
        int code;
        const char* message;
    };
    // Two kinds of silence: the logger enters service mode but does not answer System?, or it does
    // not answer the attempts to enter it. Both end with code 1 and differ in the message.
    const Case cases[] = {
        {{"--silent-on", "System?"}, 1, "No answer \xE2\x80\x94 the logger may have left service mode"},
        {{"--service-on-attempt", "99"}, 1, "No Response from Datalogger"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        StartSim(c.simArgs);
        const Result r = Console({"-c", "System?", "-c", "Modem?"});
        EXPECT_EQ(r.code, c.code);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(Received().back(), "Exit\r");
        const auto received = Received();
        // After the first silence the remaining commands are dropped: Modem? was asked for but
        // does not reach the logger.
        EXPECT_EQ(std::count(received.begin(), received.end(), "Modem?\r"), 0);
        // Ends this simulator before the next round. The assignment in StartSim alone would start
        // the new one while the old one is still running.
        sim.reset();
    }

    StartSim();
    // Holds the port open from the test itself, so that the console finds it in use.
    brennic::CSerialPort holder(sim->Path());
    holder.Open(115200);
    EXPECT_EQ(Console({"-c", "System?"}).code, brennic::cli::kExitPortInUse);
    holder.Close();
    std::ostringstream out, err;
    std::istringstream none;
    // Calls Run directly, because Console would put the simulator's port in front.
    EXPECT_EQ(brennic::cli::Run({"console", "--port", "/dev/brennic-no-such-port", "-c", "System?"}, out, err,
                                &none),
              brennic::cli::kExitCommError);
}

// A TAB between the key and the value is a blank on the wire, so the logger takes the
// PIN and nothing shows it. Dropped, it gave "ModemPIN4711", which the logger refused and
// the message about it showed.
TEST_F(CliConsoleTest, APinTypedWithATabIsSentWithABlankAndNeverShown) {
    StartSim();
    std::istringstream piped("ModemPIN\t4711\n");
    // The same command goes in by both routes, as an argument and through standard input, since
    // each has to treat the TAB alike.
    const Result results[] = {Console({"-c", "ModemPIN\t4711"}), Console({}, &piped)};
    for (const Result& r : results) {
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(Lines(r.out), std::vector<std::string>{"OK"});
        EXPECT_EQ(r.out.find("4711"), std::string::npos) << r.out;
        EXPECT_EQ(r.err.find("4711"), std::string::npos) << r.err;
    }
    // The simulator's transcript keeps the key of a secret line and hides its value.
    const auto received = Received();
    // One line per run, hence two. The blank after the key shows that the TAB was replaced and not
    // dropped.
    EXPECT_EQ(std::count(received.begin(), received.end(), "ModemPIN ***\r"), 2);
}

namespace {
// Standard output whose reader went away after the first line (`console ... | head -1`).
class ClosesAfterOneLine : public std::streambuf {
protected:
    // No buffer is ever set for this stream, so each character passes through here. The first line
    // feed is still accepted; the character after it gets eof, which puts the writing ostream into
    // a failed state.
    int_type overflow(int_type c) override {
        if (m_closed) return traits_type::eof();
        if (c == '\n') m_closed = true;
        return c;
    }

private:
    bool m_closed = false;
};
}  // namespace

TEST_F(CliConsoleTest, AClosedOutputStopsTheCommandsAndStillLeavesServiceMode) {
    StartSim();
    ClosesAfterOneLine closing;
    std::ostream out(&closing);
    std::ostringstream err;
    std::istringstream none;
    // Calls Run directly to hand in the closing stream. The exit code is left open; what counts is
    // what the logger received.
    brennic::cli::Run({"console", "--port", sim->Path(), "-c", "System?", "-c", "Modem?"}, out, err, &none);
    // System? had been sent before the output closed. Modem? is no longer sent, but Exit is, so
    // the logger does not stay in service mode.
    EXPECT_EQ(Received(), (std::vector<std::string>{"\r", "Exit\r", "Service\r", "System?\r", "Exit\r"}));
}

TEST_F(CliConsoleTest, ItsOptionsBelongToIt) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    // The arguments alone decide these cases, so no simulator is started. The last two use options
    // of console with other commands and expect a message that says where the option belongs.
    const Case cases[] = {
        {{"console", "-c", "System?"}, "brennicsetup-cli console: needs --port P"},
        {{"console", "--port", "/dev/null", "file.txt"}, "takes commands with -c or on standard input"},
        {{"console", "--port", "/dev/null", "-c"}, "-c needs a command"},
        {{"live", "--port", "/dev/null", "-c", "System?"}, "brennicsetup-cli live: -c belongs to console"},
        {{"retrieve", "--port", "/dev/null", "--show-secrets"}, "--show-secrets belongs to console"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        std::istringstream none;
        EXPECT_EQ(brennic::cli::Run(c.args, out, err, &none), brennic::cli::kExitUsage) << c.message;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
    }
}
