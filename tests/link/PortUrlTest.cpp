// Port texts that name a serial server on the network, and the ones that only look so.

#include <gtest/gtest.h>

#include <memory>

#include "core/link/NetPort.h"
#include "core/link/Port.h"
#include "core/link/PortUrl.h"
#include "core/link/SerialPort.h"

using namespace brennic;

TEST(PortUrl, TheTwoFormsAreRead) {
    struct Case {
        const char* text;
        PortUrl::Kind kind;
        const char* host;
        uint16_t port;
        const char* canonical;
    } cases[] = {
        {"socket://10.0.0.7:4001", PortUrl::Kind::Socket, "10.0.0.7", 4001, "socket://10.0.0.7:4001"},
        {"rfc2217://gauge-12.example.net:2217", PortUrl::Kind::Rfc2217, "gauge-12.example.net", 2217,
         "rfc2217://gauge-12.example.net:2217"},
        {"RFC2217://localhost:2217/", PortUrl::Kind::Rfc2217, "localhost", 2217, "rfc2217://localhost:2217"},
        {"socket://[::1]:65535", PortUrl::Kind::Socket, "::1", 65535, "socket://[::1]:65535"},
        {"rfc2217://[fe80::1:2]:1", PortUrl::Kind::Rfc2217, "fe80::1:2", 1, "rfc2217://[fe80::1:2]:1"},
    };
    for (const auto& c : cases) {
        std::string why;
        const auto url = ParsePortUrl(c.text, &why);
        ASSERT_TRUE(url) << c.text << ": " << why;
        EXPECT_EQ(url->kind, c.kind) << c.text;
        EXPECT_EQ(url->host, c.host) << c.text;
        EXPECT_EQ(url->port, c.port) << c.text;
        EXPECT_EQ(url->Text(), c.canonical) << c.text;
    }
}

TEST(PortUrl, AnythingElseThatLooksLikeAUrlIsRefusedWithAReason) {
    const char* cases[] = {
        "socket://host",             // no port number
        "rfc2217://host:",           // empty port number
        "socket://:4000",            // no host
        "socket://host:0",           // out of range
        "socket://host:65536",       //
        "socket://host:40x",         //
        "rfc2217://::1:4000",        // IPv6 without brackets
        "rfc2217://[::1:4000",       // no closing bracket
        "socket://[gauge]:4000",     // a name in brackets
        "socket://[::1]4000",        // no colon after the bracket
        "socket://gauge 12:4000",    // a blank in the name
        "socket://user@gauge:4000",  // nothing but host and port
        "telnet://gauge:23",         // another scheme
        "tcp://gauge:4000",
    };
    for (const char* text : cases) {
        EXPECT_TRUE(LooksLikePortUrl(text)) << text;
        std::string why;
        EXPECT_FALSE(ParsePortUrl(text, &why)) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
    for (const char* device : {"/dev/ttyUSB0", "COM3", "/dev/serial/by-id/usb-FTDI:x-if00"})
        EXPECT_FALSE(LooksLikePortUrl(device)) << device;
}

// The port for a name: a URL is a network port, whose kind says whether the speed can
// be set from here; the rest are serial devices.
TEST(PortUrl, MakePortChoosesTheKind) {
    const auto raw = MakePort("socket://127.0.0.1:4000");
    const auto telnet = MakePort("rfc2217://127.0.0.1:4000");
    const auto device = MakePort("/dev/ttyUSB0");
    ASSERT_NE(dynamic_cast<CNetPort*>(raw.get()), nullptr);
    ASSERT_NE(dynamic_cast<CNetPort*>(telnet.get()), nullptr);
    ASSERT_NE(dynamic_cast<CSerialPort*>(device.get()), nullptr);
    EXPECT_FALSE(raw->CanChangeSpeed());
    EXPECT_TRUE(telnet->CanChangeSpeed());
    EXPECT_TRUE(device->CanChangeSpeed());
}

// A malformed URL or no speed fails at Open like a bad device, with words that say so.
TEST(PortUrl, OpeningABadUrlFailsWithItsReason) {
    struct Case {
        const char* url;
        uint32_t baud;
        const char* says;
    } cases[] = {
        {"socket://gauge", 115200, "socket://HOST:PORT"},
        {"rfc2217://127.0.0.1:4000", 0, "names no speed"},
    };
    for (const auto& c : cases) {
        CNetPort port(c.url);
        try {
            port.Open(c.url, c.baud);
            ADD_FAILURE() << c.url << " opened";
        } catch (const CSerialException& e) {
            EXPECT_EQ(e.m_dwError, static_cast<uint32_t>(EINVAL)) << c.url;
            EXPECT_NE(port.FailureDetail().find(c.says), std::string::npos) << port.FailureDetail();
        }
        EXPECT_FALSE(port.IsOpen());
    }
}
