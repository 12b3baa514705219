// Port texts as the user gives them: devices by COM name or path, serial servers on the
// network by URL, and texts that only look like a URL.

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

#include "../support/TempDir.h"
#include "core/link/NetPort.h"
#include "core/link/Port.h"
#include "core/link/PortAddress.h"
#include "core/link/SerialPort.h"
#include "core/link/ServiceLink.h"
#include "PtyPeer.h"

using namespace brennic;
namespace fs = std::filesystem;

TEST(PortAddress, TheTwoUrlFormsAreRead) {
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
        const PortAddress address = PortAddress::Parse(c.text);
        ASSERT_EQ(address.kind(), PortAddress::Kind::Network) << c.text << ": " << address.Problem();
        const auto& url = address.Url();
        ASSERT_TRUE(url) << c.text;
        EXPECT_EQ(url->kind, c.kind) << c.text;
        EXPECT_EQ(url->host, c.host) << c.text;
        EXPECT_EQ(url->port, c.port) << c.text;
        EXPECT_EQ(url->Text(), c.canonical) << c.text;
        EXPECT_EQ(address.Text(), c.text);  // messages name it as it was written
        EXPECT_EQ(address.Key(), c.canonical);
        EXPECT_TRUE(address.Problem().empty());
    }
}

TEST(PortAddress, AnythingElseThatLooksLikeAUrlIsRefusedWithAReason) {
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
        "/dev/x://y",                // a URL is never a device, whatever it starts with
    };
    for (const char* text : cases) {
        for (auto names : {PortAddress::Names::PcComPort, PortAddress::Names::Devices}) {
            const PortAddress address = PortAddress::Parse(text, names);
            EXPECT_EQ(address.kind(), PortAddress::Kind::Malformed) << text;
            EXPECT_TRUE(address.IsNetwork()) << text;
            EXPECT_FALSE(address.Url()) << text;
            // The reason names the text, then the forms a URL takes.
            const std::string problem = address.Problem();
            const std::string forms = std::string("; ") + kPortUrlFormsText;
            EXPECT_NE(problem.find(text), std::string::npos) << problem;
            ASSERT_GT(problem.size(), forms.size()) << problem;
            EXPECT_EQ(problem.substr(problem.size() - forms.size()), forms) << problem;
        }
    }
}

// What a text that is no URL names: the store's COM names, device paths with whatever
// bytes they have, and the words that name no port.
TEST(PortAddress, DevicesByComNameOrPath) {
    using Kind = PortAddress::Kind;
    using Names = PortAddress::Names;
    struct Case {
        std::string text;
        Names names;
        Kind kind;
        std::string device;
    } cases[] = {
        {"COM1", Names::PcComPort, Kind::Device, "/dev/ttyS0"},
        {"COM12", Names::PcComPort, Kind::Device, "/dev/ttyS11"},
        {"COM0", Names::PcComPort, Kind::None, ""},
        {"COMx", Names::PcComPort, Kind::None, ""},
        {"\xC3\x87OM3", Names::PcComPort, Kind::Device, "/dev/ttyS2"},  // three characters, four bytes
        {"", Names::PcComPort, Kind::None, ""},
        {"ttyUSB0", Names::PcComPort, Kind::None, ""},
        {"/dev/ttyUSB0", Names::PcComPort, Kind::Device, "/dev/ttyUSB0"},
        {"/tmp/x/caf\xC3\xA9-\xC3\xBC", Names::PcComPort, Kind::Device, "/tmp/x/caf\xC3\xA9-\xC3\xBC"},
        {"/tmp/x/caf\xE9", Names::PcComPort, Kind::Device, "/tmp/x/caf\xE9"},  // not UTF-8: the bytes
        // The finder's lists hold devices as they are, a relative one included.
        {"ttyUSB0", Names::Devices, Kind::Device, "ttyUSB0"},
        {"COM1", Names::Devices, Kind::Device, "COM1"},
        {"", Names::Devices, Kind::None, ""},
    };
    for (const auto& c : cases) {
        const PortAddress address = PortAddress::Parse(c.text, c.names);
        EXPECT_EQ(address.kind(), c.kind) << c.text;
        EXPECT_EQ(address.Text(), c.device) << c.text;
        EXPECT_FALSE(address.IsNetwork()) << c.text;
        EXPECT_FALSE(address.Url()) << c.text;
        EXPECT_TRUE(address.Problem().empty()) << c.text;
    }
}

// The store's wide text goes to and from UTF-8, so a name beyond Latin-1 survives.
TEST(PortAddress, TheStoresWideTextIsUtf8AtTheEdge) {
    const PortAddress address = PortAddress::FromStored(L"/dev/serial/by-id/caf\u00e9-\u00fc-\u4e2d");
    EXPECT_EQ(address.kind(), PortAddress::Kind::Device);
    EXPECT_EQ(address.Text(), "/dev/serial/by-id/caf\xC3\xA9-\xC3\xBC-\xE4\xB8\xAD");
    EXPECT_EQ(address.Stored(), L"/dev/serial/by-id/caf\u00e9-\u00fc-\u4e2d");
    EXPECT_EQ(PortAddress::FromStored(L"COM3").Text(), "/dev/ttyS2");
    EXPECT_EQ(PortAddress::FromStored(L"rfc2217://gauge:2217").kind(), PortAddress::Kind::Network);
}

// Two spellings of one line have one key: a link and its device, a URL's scheme in any case.
TEST(PortAddress, OneKeyPerLine) {
    testsupport::TempDir tmp("port-key");
    std::ofstream(tmp.File("device")) << "";
    fs::create_symlink(tmp.File("device"), tmp.Path() / "link");
    EXPECT_EQ(PortAddress::Parse(tmp.File("link")).Key(), PortAddress::Parse(tmp.File("device")).Key());
    EXPECT_EQ(PortAddress::Parse("SOCKET://gauge:4001/").Key(), PortAddress::Parse("socket://gauge:4001").Key());
    EXPECT_EQ(PortAddress::Parse("/dev/no-such-port").Key(), "/dev/no-such-port");
}

// The port for an address: a URL is a network port, whose kind says whether the speed
// can be set from here; the rest are serial devices.
TEST(PortAddress, MakePortChoosesTheKind) {
    const auto raw = MakePort(PortAddress::Parse("socket://127.0.0.1:4000"));
    const auto telnet = MakePort(PortAddress::Parse("rfc2217://127.0.0.1:4000"));
    const auto malformed = MakePort(PortAddress::Parse("rfc2217://127.0.0.1"));
    const auto device = MakePort(PortAddress::Parse("/dev/ttyUSB0"));
    const auto none = MakePort(PortAddress::Parse("COM0"));
    ASSERT_NE(dynamic_cast<CNetPort*>(raw.get()), nullptr);
    ASSERT_NE(dynamic_cast<CNetPort*>(telnet.get()), nullptr);
    ASSERT_NE(dynamic_cast<CNetPort*>(malformed.get()), nullptr);
    ASSERT_NE(dynamic_cast<CSerialPort*>(device.get()), nullptr);
    ASSERT_NE(dynamic_cast<CSerialPort*>(none.get()), nullptr);
    EXPECT_FALSE(raw->CanChangeSpeed());
    EXPECT_TRUE(telnet->CanChangeSpeed());
    EXPECT_FALSE(malformed->CanChangeSpeed());
    EXPECT_TRUE(device->CanChangeSpeed());
}

// A malformed URL or no speed fails at Open like a bad device, with words that say so;
// an address that names no port fails as a missing device.
TEST(PortAddress, OpeningABadAddressFailsWithItsReason) {
    struct Case {
        const char* text;
        uint32_t baud;
        uint32_t error;
        const char* says;
    } cases[] = {
        {"socket://gauge", 115200, EINVAL, "socket://HOST:PORT"},
        {"rfc2217://127.0.0.1:4000", 0, EINVAL, "names no speed"},
        {"COM0", 115200, ENOENT, ""},
    };
    for (const auto& c : cases) {
        const auto port = MakePort(PortAddress::Parse(c.text));
        try {
            port->Open(c.baud);
            ADD_FAILURE() << c.text << " opened";
        } catch (const PortFailure& e) {
            EXPECT_EQ(e.Error(), c.error) << c.text;
            EXPECT_NE(port->FailureDetail().find(c.says), std::string::npos) << port->FailureDetail();
        }
        EXPECT_FALSE(port->IsOpen());
    }
}

// A link the user made to a logger's line, named beyond ASCII (and beyond UTF-8), opens
// and carries the logger's bytes, from the store's wide text and from the raw bytes.
TEST(PortAddress, ALinkWithAnyBytesInItsNameOpens) {
    PtyPeer peer([](const std::string& line) { return line == "Hello\r" ? std::string("OK\r\n") : std::string(); });
    ASSERT_FALSE(peer.Path().empty());
    testsupport::TempDir tmp("port-link");
    const std::string utf8 = tmp.File("caf\xC3\xA9-\xC3\xBC");
    const std::string latin1 = tmp.File("caf\xE9");
    fs::create_symlink(peer.Path(), utf8);
    fs::create_symlink(peer.Path(), latin1);
    const std::string folder = tmp.Path().string();  // ASCII
    const PortAddress fromStore =
        PortAddress::FromStored(std::wstring(folder.begin(), folder.end()) + L"/caf\u00e9-\u00fc");
    for (const PortAddress& address : {fromStore, PortAddress::Parse(latin1)}) {
        ASSERT_EQ(address.kind(), PortAddress::Kind::Device) << address.Text();
        const auto port = MakePort(address);
        ASSERT_NO_THROW(port->Open(115200)) << address.Text();
        port->SetReadTimeouts(kTransferReadTimeouts);
        std::atomic<bool> stop{false};
        ServiceLink link(*port, stop);
        EXPECT_TRUE(link.ExchangeCommand("Hello\r", "OK", 10)) << address.Text();
        port->Close();
    }
}
