// The words a search and a fleet run end in: the CLI prints the terse ones (scripts read
// them), the window shows the plain ones. Both hosts take them from here, so a word
// changed for one host must not change the other's.

#include <gtest/gtest.h>

#include "core/document/FleetWords.h"

namespace brennic {
namespace {

FoundPort Port(FoundPort::State state, uint32_t baud = 0) {
    FoundPort f;
    f.state = state;
    f.baud = baud;
    return f;
}

TEST(FleetWords, APortsResultInEachWording) {
    using S = FoundPort::State;
    struct Case {
        FoundPort::State state;
        bool stopped;
        const char* terse;
        const char* plain;
    };
    const Case cases[] = {
        {S::Found, false, "found at 9600 bps", "found at 9600 bps"},
        {S::Found, true, "found at 9600 bps", "found at 9600 bps"},
        {S::Silent, false, "silent", "no logger answered"},
        {S::Silent, true, "silent", "stopped"},
        {S::Busy, true, "busy", "busy"},
        {S::Failed, false, "failed", "cannot be opened"},
    };
    for (const Case& c : cases) {
        const FoundPort f = Port(c.state, 9600);
        EXPECT_EQ(FoundPortText(f, Wording::Terse, c.stopped), c.terse) << c.plain;
        EXPECT_EQ(FoundPortText(f, Wording::Plain, c.stopped), c.plain) << c.terse;
    }
    EXPECT_STREQ(FoundStateWord(S::Silent), "silent");
}

TEST(FleetWords, AProbeSaysTheSpeedItTriesUntilItsEnd) {
    ProbeProgress p;
    p.baud = 19200;
    EXPECT_EQ(ProbeText(p, Wording::Terse), "trying 19200 bps");
    EXPECT_EQ(ProbeText(p, Wording::Plain), "trying 19200 bps");
    p.done = true;
    p.result = Port(FoundPort::State::Silent);
    EXPECT_EQ(ProbeText(p, Wording::Terse), "silent");
    EXPECT_EQ(ProbeText(p, Wording::Plain, true), "stopped");
}

TEST(FleetWords, ALoggersEndInEachWording) {
    using K = TransferOutcome::Kind;
    struct Case {
        K kind;
        const char* unacknowledged;
        bool notSent;
        const char* terse;
        const char* plain;
    };
    const Case cases[] = {
        {K::Success, "", false, "ok", "configured"},
        {K::Success, "Name=x\r\n", false, "not acknowledged", "1 line not acknowledged"},
        {K::Success, "Name=x\r\nAPN=y\r\nIP=z\r\n", false, "not acknowledged", "3 lines not acknowledged"},
        {K::NoResponse, "", false, "no response", "no response"},
        {K::PortInUse, "", false, "port in use", "port in use"},
        {K::CommunicationError, "", false, "communication error", "communication error"},
        // A send held back: the backup before it was not written, or its retrieve failed.
        {K::Success, "", true, "not sent: no backup", "not sent: no backup"},
        {K::NoResponse, "", true, "not sent: backup no response", "not sent: no response"},
        {K::PortInUse, "", true, "not sent: backup port in use", "not sent: port in use"},
    };
    for (const Case& c : cases) {
        FleetResult r;
        r.outcome.kind = c.kind;
        r.outcome.unacknowledged = c.unacknowledged;
        r.notSent = c.notSent;
        EXPECT_EQ(FleetOutcomeText(r, Wording::Terse), c.terse) << c.plain;
        EXPECT_EQ(FleetOutcomeText(r, Wording::Plain), c.plain) << c.terse;
    }
}

}  // namespace
}  // namespace brennic
