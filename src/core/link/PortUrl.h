#pragma once

// A port named by a URL: a logger behind a serial device server on the network.
//   socket://HOST:PORT   raw TCP: the logger's bytes and nothing else; the serial line's
//                        speed is the server's
//   rfc2217://HOST:PORT  Telnet with the COM-PORT-OPTION: the line's speed (and 8N1) is
//                        set from here, so the send's speed change can be followed
// HOST is a name, an IPv4 address or an IPv6 address in brackets; PORT is required.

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
    std::string Text() const;  // the URL itself
};

// Whether a port text is meant as a URL (it holds "://"); such a text is never a device.
bool LooksLikePortUrl(std::string_view text);

// The URL a port text stands for; nothing when it is none of the two forms (`why` then
// says what is wrong with it, when given).
std::optional<PortUrl> ParsePortUrl(std::string_view text, std::string* why = nullptr);

}  // namespace brennic
