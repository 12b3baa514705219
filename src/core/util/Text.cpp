/*
 * Converts between bytes, wide characters and UTF-8, formats and reads numbers whatever the
 * process locale is, and trims and splits strings. The appenders get their digits from RealDigitsC
 * or IntDigits in a stack buffer and widen them to the target's character type; a real too long
 * for that buffer goes through FormatC. The number readers scan ASCII in place, with one template
 * for narrow and wide text. The printf calls and strtod_l share the one locale that CLocale makes.
 */
#include "core/util/Text.h"


#include <locale.h>

#include <array>
#include <charconv>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwctype>
#include <vector>

#include "core/util/NoCoverage.h"

namespace brennic {

namespace {

locale_t CLocale() {
    // Made on the first call and kept for the life of the process, so callers must not free it.
    // C++ makes this first call safe beside other threads.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

bool IsSpace(wchar_t c) { return c == L' ' || (c >= 9 && c <= 13); }

}  // namespace

std::wstring WidenBytes(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    // Going through unsigned char keeps byte 0xE9 at 233; a signed char would be extended to a
    // negative character, which NarrowToBytes refuses.
    for (char c : bytes) out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(c)));
    return out;
}

std::optional<std::string> NarrowToBytes(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t c : text) {
        // One character out of range drops the whole result. The test for below zero matters where
        // wchar_t is signed.
        if (c < 0 || c > 255) return std::nullopt;
        out.push_back(static_cast<char>(static_cast<unsigned char>(c)));
    }
    return out;
}

std::wstring Utf8ToWide(std::string_view s) {
    std::wstring out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        // The first byte tells how many continuation bytes follow, and each adds six bits. For E2
        // 82 AC, `extra` is 2 and `cp` goes 0x2, 0x82, 0x20AC, the euro sign.
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0;
        int extra = 0;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            extra = 1;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            extra = 2;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            extra = 3;
        } else {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= s.size()) {
                ok = false;
                break;
            }
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (cc & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Only the first byte is skipped, so a character that follows a cut-off sequence is
            // still read: C3 41 gives U+FFFD and then 'A'.
            ++i;
            continue;
        }
        i += extra + 1;
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        out.push_back(static_cast<wchar_t>(cp));
    }
    return out;
}

std::string WideToUtf8(std::wstring_view text) {
    std::string out;
    out.reserve(text.size());
    for (wchar_t wc : text) {
        uint32_t cp = static_cast<uint32_t>(wc);
        // Each wide character is taken as a whole code point, so surrogates are not paired. A
        // negative wchar_t becomes a huge unsigned value and is replaced here too.
        if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::string ErrnoText(int error) {
    char buf[256];
    // Relies on the GNU strerror_r, which returns the text's address, and that need not be `buf`.
    // The returned string copies the text before `buf` goes out of scope.
    return strerror_r(error, buf, sizeof buf);
}

std::string FormatC(const char* format, ...) {
    // uselocale changes the calling thread alone, so other threads keep their decimal point; the
    // old locale must be put back before returning.
    locale_t old = uselocale(CLocale());
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf uses up its argument list, so it gets a copy and `args` stays whole for
    // a second pass.
    va_copy(copy, args);
    // Most texts fit the stack buffer; a longer one is formatted a second time.
    char small[128];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    std::string out;
    // `n` excludes the closing NUL: 127 characters still fit `small`, 128 do not. A failed or
    // empty format leaves `out` empty.
    if (n > 0 && static_cast<size_t>(n) < sizeof small) {
        out.assign(small, static_cast<size_t>(n));
    } else if (n > 0) {
        std::vector<char> buf(static_cast<size_t>(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), format, args);
        out.assign(buf.data(), static_cast<size_t>(n));
    }
    va_end(args);
    uselocale(old);
    return out;
}

namespace {

// "%W.Pf" and "%W.Pg", the forms the field table uses: to_chars prints exactly what
// printf prints in the C locale, without the locale switch and the format parsing.
// The widest field and most digits the simple forms take: their padding is written in
// front of the digits, in this much room.
constexpr int kSimpleRealLimit = 64;

struct SimpleRealFormat {
    int width = 0;
    int precision = 0;
    std::chars_format style = std::chars_format::general;
};

// The formats come from the field table, never from input: a fuzzing build traces none of
// this function's comparisons.
BRENNIC_NO_COVERAGE
std::optional<SimpleRealFormat> ParseSimpleRealFormat(const char* format) {
    SimpleRealFormat f;
    const char* p = format;
    if (*p++ != '%') return std::nullopt;
    if (*p < '1' || *p > '9') return std::nullopt;  // a leading 0 is the zero-padding flag
    while (*p >= '0' && *p <= '9') f.width = f.width * 10 + (*p++ - '0');
    if (*p++ != '.' || *p < '0' || *p > '9') return std::nullopt;
    while (*p >= '0' && *p <= '9') f.precision = f.precision * 10 + (*p++ - '0');
    // Bounding both numbers also bounds the text: the largest double in fixed style with 64
    // decimals, a sign and the point takes 375 characters, which fits the 448 left after the
    // padding room.
    if (f.width > kSimpleRealLimit || f.precision > kSimpleRealLimit) return std::nullopt;
    if (*p == 'f') f.style = std::chars_format::fixed;
    else if (*p != 'g') return std::nullopt;
    return *++p == '\0' ? std::optional(f) : std::nullopt;
}

}  // namespace

namespace {

// Numbers are ASCII: the same digits go into a wide or a byte string.
template <class Text>
void AppendRealIn(Text& out, const char* format, double value) {
    char buffer[kRealDigitsSize];
    std::string text;  // only for a text longer than the buffer
    std::string_view digits = RealDigitsC(buffer, format, value);
    // A null data pointer, not an empty view, marks that RealDigitsC had no result. `text` owns
    // the longer string and must live until the copy below is done.
    if (digits.data() == nullptr) digits = text = FormatC(format, value);
    using Char = typename Text::value_type;
    const size_t at = out.size();
    out.resize(at + digits.size());
    for (size_t i = 0; i < digits.size(); ++i) out[at + i] = static_cast<Char>(static_cast<unsigned char>(digits[i]));
}

template <class Text>
void AppendIntIn(Text& out, int64_t value) {
    using Char = typename Text::value_type;
    char digits[24];
    const std::string_view text = IntDigits(digits, value);
    Char wide[24];
    for (size_t i = 0; i < text.size(); ++i) wide[i] = static_cast<Char>(text[i]);
    out.append(wide, text.size());
}

}  // namespace

// The view points into the caller's buffer, often past its beginning, so it lasts only as long as
// the buffer; do not count on a closing NUL.
std::string_view RealDigitsC(char (&buffer)[kRealDigitsSize], const char* format, double value) {
    if (const auto f = ParseSimpleRealFormat(format)) {
        // The digits go after room for the widest padding the simple forms allow.
        char* digits = buffer + kSimpleRealLimit;
        auto [end, error] = std::to_chars(digits, buffer + kRealDigitsSize, value, f->style, f->precision);
        if (error == std::errc()) {
            const auto n = static_cast<size_t>(end - digits);
            const size_t width = static_cast<size_t>(f->width);
            if (n < width) {
                // With "%8.2f" and 3.14159, to_chars writes "3.14" at offset 64; four spaces go in
                // front and the view starts at offset 60. The width is at most 64, so the padding
                // stays inside the buffer.
                digits -= width - n;
                std::memset(digits, ' ', width - n);
            }
            return {digits, static_cast<size_t>(end - digits)};
        }
    }
    locale_t old = uselocale(CLocale());
    const int n = std::snprintf(buffer, kRealDigitsSize, format, value);
    uselocale(old);
    if (n >= 0 && static_cast<size_t>(n) < kRealDigitsSize) return {buffer, static_cast<size_t>(n)};
    return {};
}

BRENNIC_NO_COVERAGE  // digits of a number: nothing for a fuzzer to follow
std::string_view IntDigits(char (&buffer)[24], int64_t value) {
    // Digits from the right: one pass, no conversion.
    size_t at = sizeof buffer;
    // Negating in unsigned arithmetic gives the smallest int64_t its magnitude 2^63, where -value
    // would overflow. The longest result is 19 digits and a sign, 20 of the 24 characters.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        buffer[--at] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) buffer[--at] = '-';
    return {buffer + at, sizeof buffer - at};
}

void AppendRealC(std::wstring& out, const char* format, double value) {
    AppendRealIn(out, format, value);
}
void AppendRealC(std::string& out, const char* format, double value) {
    AppendRealIn(out, format, value);
}
void AppendInt(std::wstring& out, int64_t value) {
    AppendIntIn(out, value);
}
void AppendInt(std::string& out, int64_t value) {
    AppendIntIn(out, value);
}

namespace {

// The number readers scan the text where it stands, narrow or wide: only ASCII takes part
// in a number, so a wide text needs no narrow copy of its own.
template <class Char>
bool IsAsciiSpace(Char c) {
    return c == Char(' ') || (c >= Char(9) && c <= Char(13));
}

template <class Char>
bool IsDigit(Char c) {
    return c >= Char('0') && c <= Char('9');
}

template <class Char>
int32_t ReadIntIn(std::basic_string_view<Char> text, bool* found) {
    size_t i = 0;
    while (i < text.size() && IsAsciiSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == Char('+') || text[i] == Char('-'))) {
        negative = text[i] == Char('-');
        ++i;
    }
    int64_t value = 0;
    bool any = false;
    while (i < text.size() && IsDigit(text[i])) {
        any = true;
        // Once past 2147483648 the value stops growing, though the digits are still consumed; the
        // largest it can reach is 21474836489, far below the int64_t limit. The magnitude of
        // INT32_MIN is still held exactly, so "-2147483648" is read without clamping.
        if (value <= static_cast<int64_t>(INT32_MAX) + 1) value = value * 10 + (text[i] - Char('0'));
        ++i;
    }
    if (found) *found = any;
    if (negative) value = -value;
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// The scan decides where the number ends and strtod_l only converts that part, so "0x1F" gives 0
// with `found` set and the rest is ignored.
template <class Char>
double ReadRealIn(std::basic_string_view<Char> text, bool* found) {
    // Only the plain decimal form: sign, digits, point, exponent. No hex, inf or nan.
    size_t i = 0;
    while (i < text.size() && IsAsciiSpace(text[i])) ++i;
    size_t start = i;
    if (i < text.size() && (text[i] == Char('+') || text[i] == Char('-'))) ++i;
    size_t digits = 0;
    while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    if (i < text.size() && text[i] == Char('.')) {
        ++i;
        while (i < text.size() && IsDigit(text[i])) ++i, ++digits;
    }
    // At least one digit is needed on either side of the point: "5." and ".5" are numbers, "." and
    // "-" are not.
    if (digits == 0) {
        if (found) *found = false;
        return 0.0;
    }
    if (i < text.size() && (text[i] == Char('e') || text[i] == Char('E'))) {
        size_t j = i + 1;
        if (j < text.size() && (text[j] == Char('+') || text[j] == Char('-'))) ++j;
        // An exponent counts only when a digit follows it or its sign: "2.5em" ends before the 'e'
        // and reads as 2.5.
        if (j < text.size() && IsDigit(text[j])) {
            while (j < text.size() && IsDigit(text[j])) ++j;
            i = j;
        }
    }
    // The scanned number is ASCII only; most fit the stack.
    const size_t length = i - start;
    char small[64];
    std::string large;
    char* number = small;
    // 63 characters plus the NUL fill `small`. For a longer number `large` holds `length`
    // characters, and writing the NUL at data()[length] is allowed for a std::string.
    if (length >= sizeof small) {
        large.resize(length);
        number = large.data();
    }
    for (size_t k = 0; k < length; ++k) number[k] = static_cast<char>(text[start + k]);
    number[length] = '\0';
    if (found) *found = true;
    return strtod_l(number, nullptr, CLocale());
}

}  // namespace

int32_t ReadInt(std::string_view text, bool* found) { return ReadIntIn(text, found); }
int32_t ReadInt(std::wstring_view text, bool* found) { return ReadIntIn(text, found); }
double ReadReal(std::string_view text, bool* found) { return ReadRealIn(text, found); }
double ReadReal(std::wstring_view text, bool* found) { return ReadRealIn(text, found); }

std::wstring TrimLeft(std::wstring_view text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    return std::wstring(text.substr(i));
}

std::wstring TrimLeftSet(std::wstring_view text, std::wstring_view set) {
    size_t i = 0;
    while (i < text.size() && set.find(text[i]) != std::wstring_view::npos) ++i;
    return std::wstring(text.substr(i));
}

std::wstring TrimRightSet(std::wstring_view text, std::wstring_view set) {
    size_t n = text.size();
    while (n > 0 && set.find(text[n - 1]) != std::wstring_view::npos) --n;
    return std::wstring(text.substr(0, n));
}

std::wstring Trim(std::wstring_view text) {
    size_t b = 0, e = text.size();
    while (b < e && IsSpace(text[b])) ++b;
    while (e > b && IsSpace(text[e - 1])) --e;
    return std::wstring(text.substr(b, e - b));
}

std::vector<std::string> NonEmptyLines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // The index runs one past the last character so that the end of the text closes the last line.
    // In "a\r\n\nb" the empty pieces between the breaks fail i > start, and only "a" and "b"
    // remain.
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
        if (i > start) lines.emplace_back(text.substr(start, i - start));
        start = i + 1;
    }
    return lines;
}

}  // namespace brennic
