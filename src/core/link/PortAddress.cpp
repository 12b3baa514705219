/*
 * Reads a port text once into a kind, a text and, for a URL, its parts; the other methods work
 * from that result. A text with "://" goes to ParseUrl, which takes off the scheme, one trailing
 * slash, the host and the port in turn and stops at the first part that does not fit, leaving the
 * reason for Problem. Any other text becomes a device path or names no port.
 */
#include "core/link/PortAddress.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "core/link/SystemPorts.h"
#include "core/util/Text.h"

namespace brennic {

namespace {

constexpr std::string_view kSocketScheme = "socket://";
constexpr std::string_view kRfc2217Scheme = "rfc2217://";

bool IsHostNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
}

// Lets each failed check end the parse in one statement; a caller that wants no reason passes
// null.
std::optional<PortUrl> Refuse(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return std::nullopt;
}

std::optional<PortUrl> ParseUrl(std::string_view text, std::string* why) {
    PortUrl url;
    std::string_view rest;
    // The scheme is matched without regard to case, as URLs are.
    auto hasScheme = [&](std::string_view scheme) {
        // The length test must come first, since std::equal reads as many characters of the text
        // as the scheme has. Only the text's side is lowered, so the scheme constants have to stay
        // in lower case.
        return text.size() >= scheme.size() &&
               std::equal(scheme.begin(), scheme.end(), text.begin(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    if (hasScheme(kSocketScheme)) {
        url.kind = PortUrl::Kind::Socket;
        rest = text.substr(kSocketScheme.size());
    } else if (hasScheme(kRfc2217Scheme)) {
        url.kind = PortUrl::Kind::Rfc2217;
        rest = text.substr(kRfc2217Scheme.size());
    } else {
        return Refuse(why, "unknown kind of port " + std::string(text));
    }
    // A trailing slash is what a URL often ends with; anything after it is not ours.
    if (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);

    std::string_view portText;
    if (!rest.empty() && rest.front() == '[') {
        const size_t close = rest.find(']');
        if (close == std::string_view::npos) return Refuse(why, std::string(text) + " has no closing bracket");
        url.host = std::string(rest.substr(1, close - 1));
        const bool v6 = !url.host.empty() && std::all_of(url.host.begin(), url.host.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) || c == ':' || c == '.';
        });
        if (!v6) return Refuse(why, std::string(text) + ": only an IPv6 address goes in brackets");
        rest.remove_prefix(close + 1);
        if (rest.empty() || rest.front() != ':') return Refuse(why, std::string(text) + " has no port number");
        portText = rest.substr(1);
    } else {
        // The last colon is taken so that an IPv6 address without brackets gets the right message:
        // "::1:4001" splits into host "::1" and port "4001", and the colon left in the host is
        // what refuses it below.
        const size_t colon = rest.rfind(':');
        if (colon == std::string_view::npos) return Refuse(why, std::string(text) + " has no port number");
        url.host = std::string(rest.substr(0, colon));
        portText = rest.substr(colon + 1);
        if (url.host.find(':') != std::string::npos)
            return Refuse(why, std::string(text) + ": an IPv6 address goes in brackets");
        if (!std::all_of(url.host.begin(), url.host.end(), IsHostNameChar))
            return Refuse(why, std::string(text) + " has no valid host name");
    }
    if (url.host.empty()) return Refuse(why, std::string(text) + " names no host");
    // At most five digits keeps std::stoul within range, and the digit test keeps it from
    // throwing. "99999" still gets through here and is refused by the upper limit.
    const bool digits = !portText.empty() && portText.size() <= 5 &&
                        std::all_of(portText.begin(), portText.end(),
                                    [](char c) { return c >= '0' && c <= '9'; });
    const unsigned long number = digits ? std::stoul(std::string(portText)) : 0;
    if (!digits || number < 1 || number > 65535)
        return Refuse(why, std::string(text) + " has no port number from 1 to 65535");
    url.port = static_cast<uint16_t>(number);
    return url;
}

}  // namespace

std::string PortUrl::HostPort() const {
    // A colon is enough to tell an IPv6 address, because the parser refuses one in a host name.
    const bool v6 = host.find(':') != std::string::npos;
    return (v6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

std::string PortUrl::Text() const {
    return std::string(kind == Kind::Socket ? kSocketScheme : kRfc2217Scheme) + HostPort();
}

PortAddress PortAddress::Parse(std::string_view text, Names names) {
    PortAddress address;
    // Tested before `names` is looked at, so a URL in a list of devices is still a URL.
    if (text.find("://") != std::string_view::npos) {
        address.m_text = std::string(text);
        address.m_url = ParseUrl(text, &address.m_why);
        address.m_kind = address.m_url ? Kind::Network : Kind::Malformed;
        return address;
    }
    if (names == Names::Devices || (!text.empty() && text.front() == '/')) {
        if (text.empty()) return address;
        address.m_kind = Kind::Device;
        address.m_text = std::string(text);
        return address;
    }
    // "COMn": the number after the first three characters (not bytes).
    size_t after = 0;
    // Each pass steps over one lead byte and then its UTF-8 continuation bytes (10xxxxxx). "COM3"
    // leaves "3"; a text shorter than three characters leaves `after` at its end, where substr
    // gives an empty text.
    for (int skipped = 0; skipped < 3 && after < text.size(); ++skipped)
        do ++after;
        while (after < text.size() && (static_cast<unsigned char>(text[after]) & 0xC0) == 0x80);
    const int32_t n = ReadInt(text.substr(after));
    address.m_text = ComPortDevicePath(n);
    // An empty path means the number names no port, and the kind stays None.
    if (!address.m_text.empty()) address.m_kind = Kind::Device;
    return address;
}

PortAddress PortAddress::FromStored(std::wstring_view pcComPort) { return Parse(WideToUtf8(pcComPort)); }

std::string PortAddress::Problem() const {
    return m_kind == Kind::Malformed ? m_why + "; " + kPortUrlFormsText : std::string();
}

std::wstring PortAddress::Stored() const { return Utf8ToWide(m_text); }

std::string PortAddress::Key() const {
    // A network port is its server, however the URL's scheme was written.
    if (m_url) return m_url->Text();
    // Without a device there is nothing to resolve, so a malformed URL is its own key.
    if (m_kind != Kind::Device) return m_text;
    std::error_code ec;
    // Follows symbolic links, so a link and the device behind it share a key. This needs the path
    // to exist; for an unplugged device the text as written serves instead.
    const std::filesystem::path real = std::filesystem::canonical(m_text, ec);
    return ec ? m_text : real.string();
}

}  // namespace brennic
