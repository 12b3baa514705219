/*
 * Reads one text value out of an INI file in the format QSettings writes, using only the standard
 * library. RememberedPort takes the path from WindowSettingsFile and asks IniText for
 * kLastPortKey. IniText joins continued lines, follows the section headers, compares unescaped key
 * names and hands the raw value to UnescapedValue, where Units turns UTF-16 escapes into UTF-8.
 * The file is opened anew for each lookup and nothing is cached; a missing file, key or text value
 * gives nullopt.
 */
#include "core/util/WindowSettings.h"

#include <cstdlib>
#include <fstream>

namespace brennic {

namespace {

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A key or section name: QSettings writes what is no letter, digit, '-', '_' or '.' as
// %XX or %UXXXX.
std::string UnescapedKey(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool wide = text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'U';
        const size_t digits = wide ? 4 : 2;
        const size_t from = i + (wide ? 2 : 1);
        if (text[i] != '%' || from + digits > text.size()) {
            out += text[i];
            continue;
        }
        char32_t c = 0;
        bool ok = true;
        for (size_t k = 0; k < digits && ok; ++k) {
            const int d = HexDigit(text[from + k]);
            ok = d >= 0;
            c = c * 16 + static_cast<char32_t>(d);
        }
        if (!ok) {
            out += text[i];
            continue;
        }
        AppendUtf8(out, c);
        // Leaves `i` on the escape's last digit, and the loop's own step moves past it: for "%20"
        // at 0, `i` becomes 2 and then 3.
        i = from + digits - 1;
    }
    return out;
}

// UTF-16 code units as the escapes give them, made into UTF-8.
class Units {
public:
    // A high half waits in m_high until the next unit shows whether it has a partner. D83D then
    // DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600; anything else first flushes the waiting half
    // as U+FFFD.
    void Add(char32_t unit) {
        if (m_high && unit >= 0xDC00 && unit <= 0xDFFF) {
            AppendUtf8(m_text, 0x10000 + ((m_high - 0xD800) << 10) + (unit - 0xDC00));
            m_high = 0;
            return;
        }
        Flush();
        if (unit >= 0xD800 && unit <= 0xDBFF)
            m_high = unit;
        else
            AppendUtf8(m_text, unit);
    }
    void AddBytes(const std::string& bytes) {
        Flush();
        m_text += bytes;
    }
    std::string& Text() {
        Flush();
        return m_text;
    }
    size_t Size() const { return m_text.size(); }

private:
    void Flush() {
        if (m_high) AppendUtf8(m_text, 0xFFFD);
        m_high = 0;
    }
    std::string m_text;
    char32_t m_high = 0;
};

// `limit` protects blanks that came from an escape: when \x20 is followed by plain spaces, only
// the plain ones go.
void ChopTrailingBlanks(std::string& text, size_t limit) {
    while (text.size() > limit && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
}

// A value as QSettings reads it: nothing when it is a list (an unquoted ',').
std::optional<std::string> UnescapedValue(const std::string& raw) {
    Units text;
    size_t i = 0;
    bool quoted = false, inQuotes = false;
    size_t chopLimit = 0;
    auto skipBlanks = [&] {
        while (i < raw.size() && (raw[i] == ' ' || raw[i] == '\t')) ++i;
    };
    skipBlanks();
    while (i < raw.size()) {
        const char c = raw[i];
        if (c == '\\') {
            // A lone backslash at the very end is dropped.
            if (++i >= raw.size()) break;
            const char e = raw[i++];
            static const char kCodes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                             {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                             {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
            bool done = false;
            for (const auto& code : kCodes)
                if (e == code[0]) {
                    text.AddBytes(std::string(1, code[1]));
                    done = true;
                }
            if (!done && e == 'x') {
                char32_t unit = 0;
                while (i < raw.size() && HexDigit(raw[i]) >= 0) unit = unit * 16 + HexDigit(raw[i++]);
                text.Add(unit);
            } else if (!done && e >= '0' && e <= '7') {
                char32_t unit = static_cast<char32_t>(e - '0');
                while (i < raw.size() && raw[i] >= '0' && raw[i] <= '7') unit = unit * 8 + (raw[i++] - '0');
                text.Add(unit);
            }
            // A waiting high half is not counted in this size, but whatever it becomes is no
            // blank, so the chopping stops there anyway.
            chopLimit = text.Size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            // Blanks after a closing quote are not part of the value, so "a" "b" gives ab.
            if (!inQuotes) skipBlanks();
        } else if (c == ',' && !inQuotes) {
            return std::nullopt;
        } else {
            // Starting at i + 1 takes the current character whatever it is, so a comma inside
            // quotes is kept and the loop always moves on.
            size_t j = i + 1;
            while (j < raw.size() && raw[j] != '\\' && raw[j] != '"' && raw[j] != ',') ++j;
            text.AddBytes(raw.substr(i, j - i));
            i = j;
        }
    }
    std::string out = text.Text();
    if (!quoted) ChopTrailingBlanks(out, chopLimit);
    // A text that starts with '@' is written with a second one; "@Type(...)" is no text.
    if (!out.empty() && out[0] == '@') {
        if (out.size() > 1 && out[1] == '@') return out.substr(1);
        return std::nullopt;
    }
    return out;
}

std::string Trimmed(const std::string& text) {
    const size_t from = text.find_first_not_of(" \t");
    if (from == std::string::npos) return {};
    return text.substr(from, text.find_last_not_of(" \t") + 1 - from);
}

}  // namespace

std::string WindowSettingsFile() {
    std::string folder;
    // A variable that is set but empty counts as unset. With neither, the empty path tells
    // RememberedPort to give up; whether the file exists is not checked here.
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) {
        folder = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        folder = std::string(home) + "/.config";
    } else {
        return {};
    }
    return folder + "/BrennicSetup/BrennicSetup.conf";
}

std::optional<std::string> IniText(const std::string& file, const std::string& key) {
    // Only the first slash splits: "a/b/c" is name "b/c" in section "a". A key without one is
    // looked up in General, which is also the section of lines before the first header.
    const size_t slash = key.find('/');
    const std::string section = slash == std::string::npos ? "General" : key.substr(0, slash);
    const std::string name = slash == std::string::npos ? key : key.substr(slash + 1);
    std::ifstream in(file, std::ios::binary);
    std::optional<std::string> found;
    std::string current = "General";
    for (std::string line; std::getline(in, line);) {
        // The CR has to go first, or a backslash before it would not be seen as the line's last
        // character.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A value continues on the next line after a backslash at its end, one that is
        // not itself escaped (a pair of them is a backslash of the text).
        auto continues = [](const std::string& text) {
            size_t backslashes = 0;
            for (auto c = text.rbegin(); c != text.rend() && *c == '\\'; ++c) ++backslashes;
            return backslashes % 2 == 1;
        };
        // A last line without a newline sets eof, so good() is false and its trailing backslash
        // stays for UnescapedValue to drop.
        while (continues(line) && in.good()) {
            std::string next;
            if (!std::getline(in, next)) break;
            if (!next.empty() && next.back() == '\r') next.pop_back();
            line.pop_back();
            line += next;
        }
        const std::string text = Trimmed(line);
        if (text.empty() || text[0] == ';' || text[0] == '#') continue;
        if (text[0] == '[') {
            const size_t end = text.find(']');
            current = UnescapedKey(text.substr(1, end == std::string::npos ? std::string::npos : end - 1));
            continue;
        }
        const size_t equals = text.find('=');
        if (equals == std::string::npos || current != section) continue;
        if (UnescapedKey(Trimmed(text.substr(0, equals))) != name) continue;
        // The last of a key given twice counts.
        found = UnescapedValue(text.substr(equals + 1));
    }
    // When the last of several entries is a list, this is empty even though an earlier one was
    // text.
    return found;
}

// A key with nothing after the '=' gives an empty string, not nullopt, so a result can be present
// and still name no port.
std::optional<std::string> RememberedPort() {
    const std::string file = WindowSettingsFile();
    if (file.empty()) return std::nullopt;
    return IniText(file, kLastPortKey);
}

}  // namespace brennic
