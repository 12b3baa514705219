/*
 * Checks how the simulator's command line becomes a SimOptions. A helper builds an argument array
 * and hands it to ParseOptions, which fills the options and returns an error text, empty when the
 * line was accepted. The tests cover the defaults, a long valid line and lines that must be
 * refused.
 */
#include <gtest/gtest.h>

#include "sim/Options.h"

using brennic::sim::ParseOptions;
using brennic::sim::SimOptions;

namespace {

std::string Parse(std::vector<const char*> args, SimOptions& options) {
    // The program name takes slot 0, as in a real argv, so the tests list only what a user would
    // type. The vector came by value, so the insertion leaves the caller's list as it was.
    args.insert(args.begin(), "brennicsetup-sim");
    return ParseOptions(static_cast<int>(args.size()), args.data(), options);
}

}  // namespace

TEST(SimOptions, DefaultsWithoutArguments) {
    SimOptions o;
    ASSERT_EQ(Parse({}, o), "");
    EXPECT_EQ(o.baud, 115200);
    EXPECT_EQ(o.intervalMs, 1000);
    EXPECT_EQ(o.format, "");
    EXPECT_EQ(o.serviceOnAttempt, 1);
    EXPECT_EQ(o.hangupAfter, 0);
    EXPECT_EQ(o.replyDelayMs, 0);
    EXPECT_EQ(o.chunk, 0);
    EXPECT_FALSE(o.echo || o.noise || o.silentAfterService || o.help || o.announce);
}

TEST(SimOptions, EverySwitchIsRead) {
    SimOptions o;
    // Values are given both as a following argument and after an equals sign, and --silent-on
    // appears twice to show that it collects.
    ASSERT_EQ(Parse({"--snapshot",
                     "s.json",
                     "--transcript",
                     "t.jsonl",
                     "--baud",
                     "19200",
                     "--interval",
                     "0",
                     "--format",
                     "csv",
                     "--echo",
                     "--chunk",
                     "7",
                     "--noise",
                     "--service-on-attempt",
                     "3",
                     "--silent-after-service",
                     "--silent-on",
                     "Config3?",
                     "--silent-on=Modem?\r",
                     "--no-ack",
                     "^ModemPIN",
                     "--hangup-after",
                     "12",
                     "--reply-delay=40",
                     "--announce"},
                    o),
              "");
    EXPECT_EQ(o.snapshotPath, "s.json");
    EXPECT_EQ(o.transcriptPath, "t.jsonl");
    EXPECT_EQ(o.baud, 19200);
    EXPECT_EQ(o.intervalMs, 0);
    EXPECT_EQ(o.format, "csv");
    EXPECT_TRUE(o.echo);
    EXPECT_EQ(o.chunk, 7);
    EXPECT_TRUE(o.noise);
    EXPECT_EQ(o.serviceOnAttempt, 3);
    EXPECT_TRUE(o.silentAfterService);
    // The second entry was given with a carriage return at its end, which is dropped; the order of
    // the switches is kept.
    EXPECT_EQ(o.silentOn, (std::vector<std::string>{"Config3?", "Modem?"}));
    EXPECT_EQ(o.noAck, std::vector<std::string>{"^ModemPIN"});
    EXPECT_EQ(o.hangupAfter, 12);
    EXPECT_EQ(o.replyDelayMs, 40);
    EXPECT_TRUE(o.announce);
}

TEST(SimOptions, BadCommandLinesAreRefusedWithAReason) {
    struct Case {
        std::vector<const char*> args;
        const char* mentions;
    };
    // Being numeric is not enough: 12345 is refused as a speed, and 2x fails for its trailing
    // letter. A missing value and a value on a plain flag are errors too.
    const Case cases[] = {
        {{"--baud", "12345"}, "--baud"},
        {{"--baud", "fast"}, "--baud"},
        {{"--baud"}, "--baud"},
        {{"--interval", "-5"}, "--interval"},
        {{"--chunk", "0"}, "--chunk"},
        {{"--service-on-attempt", "0"}, "--service-on-attempt"},
        {{"--hangup-after", "2x"}, "--hangup-after"},
        {{"--format", "json"}, "--format"},
        {{"--no-ack", "(unclosed"}, "--no-ack"},
        {{"--silent-on", ""}, "--silent-on"},
        {{"--snapshot"}, "--snapshot"},
        {{"--echo=yes"}, "--echo"},
        {{"--announce=1"}, "--announce"},
        {{"--verbose"}, "--verbose"},
    };
    for (const auto& c : cases) {
        SimOptions o;
        std::string error = Parse(c.args, o);
        // Only the switch name is looked for, so the wording around it may change freely.
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.mentions << ": " << error;
    }
}
