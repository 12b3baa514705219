#pragma once

// Where a logger's line is: a serial device, or a serial device server on the network
// named by a URL. Read once from what the user gave (the command line, the PC COM box,
// the Find Logger field, the remembered port, a record) and carried as it is from then
// on; MakePort (link/Port.h) makes the port of its kind.
//   COMn                 /dev/ttyS(n-1), the name the setup files carry
//   /any/path            a device (a pseudo-terminal, a link the user made): its bytes as
//                        given, whatever the file system allows
//   socket://HOST:PORT   raw TCP: the logger's bytes and nothing else; the serial line's
//                        speed is the server's
//   rfc2217://HOST:PORT  Telnet with the COM-PORT-OPTION: the line's speed (and 8N1) is
//                        set from here, so the send's speed change can be followed
// HOST is a name, an IPv4 address or an IPv6 address in brackets; PORT is required. A
// text that holds "://" is meant as a URL and is never a device: one that is none of the
// two forms is kept with the reason it is refused (a usage error where the user typed it,
// a failure to open where it came from a file).
// Texts are UTF-8; the store's wide PcComPort is converted at its edge (FromStored,
// Stored).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace brennic {

// What a text that looks like a URL but is none of the two forms is told (a usage error).
inline constexpr const char* kPortUrlFormsText =
    "a network port is socket://HOST:PORT (raw TCP) or rfc2217://HOST:PORT (Telnet with RFC 2217); "
    "an IPv6 address goes in brackets, the port number is required";

struct PortUrl {
    enum class Kind { Socket, Rfc2217 };
    Kind kind = Kind::Socket;
    std::string host;  // without the brackets of an IPv6 address
    uint16_t port = 0;

    // "HOST:PORT", an IPv6 address in brackets again: how messages name the server.
    std::string HostPort() const;
    std::string Text() const;  // the URL itself, its scheme in lower case
};

class PortAddress {
public:
    enum class Kind {
        None,       // the text names no port (COM0, a word): opening fails as a missing device
        Device,     // a serial device path
        Network,    // a socket:// or rfc2217:// URL
        Malformed,  // meant as a URL, but none of the two forms: Problem() says why
    };
    // How a text that is no URL is read.
    enum class Names {
        PcComPort,  // "COMn" or a path starting with "/"; any other text names no port
        Devices,    // a device path as it is (the finder's lists of ports)
    };

    PortAddress() = default;  // names no port

    // The one reading of a port text (UTF-8, or the bytes of a path).
    static PortAddress Parse(std::string_view text, Names names = Names::PcComPort);
    // The store's PcComPort, whose text is wide.
    static PortAddress FromStored(std::wstring_view pcComPort);

    Kind kind() const { return m_kind; }
    bool NamesPort() const { return m_kind != Kind::None; }
    bool IsNetwork() const { return m_kind == Kind::Network || m_kind == Kind::Malformed; }
    // The port as messages name it: the device path, or the URL as it was written; empty
    // when it names no port.
    const std::string& Text() const { return m_text; }
    // The URL of a network port; nothing for a device or a malformed URL.
    const std::optional<PortUrl>& Url() const { return m_url; }
    // Why a malformed URL is refused, followed by the forms a URL takes (no full stop:
    // each host ends the sentence its way); empty for every other address.
    std::string Problem() const;
    // The text for the store's PcComPort (wide, from UTF-8).
    std::wstring Stored() const;
    // One name per port, however it was written: a URL in its canonical form, a device
    // through its links. Two addresses with the same key are the same line.
    std::string Key() const;

    bool operator==(const PortAddress& other) const { return m_kind == other.m_kind && m_text == other.m_text; }

private:
    Kind m_kind = Kind::None;
    std::string m_text;
    std::optional<PortUrl> m_url;
    std::string m_why;  // a malformed URL's reason
};

}  // namespace brennic
