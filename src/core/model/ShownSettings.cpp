/*
 * Rewrites stored analog and PC link settings to the values their page controls would give back.
 * Flags become 0 or 1, and texts pass through AsShownInField, which caps their length in UTF-16
 * units and replaces codes that are not characters. StoreAnalogSettingsAsShown drives this in
 * place, and fills an empty port name from FirstOfferedPort first.
 */
#include "core/model/ShownSettings.h"

#include <algorithm>

#include "core/util/Text.h"

namespace brennic {

namespace {

constexpr size_t kFieldUnits = 32767;
constexpr wchar_t kReplacement = 0xFFFD;

void AsFlag(int32_t& flag) {
    // Any value but 1 counts as off, so 2 and -1 both become 0.
    flag = flag == 1 ? 1 : 0;
}

void AsShown(std::wstring& text) {
    // A character takes at most two units, so 16383 of them need no more than 32766 and cannot
    // reach the cap. Such text is left alone unless the loop below finds a code that may need
    // replacing.
    bool plain = text.size() <= kFieldUnits / 2;
    for (wchar_t c : text)
        if (c >= 0xD800) {
            plain = false;
            break;
        }
    if (!plain) text = AsShownInField(text);
}

// Case-blind as the box sorts its names; ports and device paths are ASCII.
wchar_t Folded(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? static_cast<wchar_t>(c - L'A' + L'a') : c;
}

bool Before(std::wstring_view a, std::wstring_view b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
        if (Folded(a[i]) != Folded(b[i])) return Folded(a[i]) < Folded(b[i]);
    // With equal beginnings the shorter name comes first: "COM1" precedes "COM10", which precedes
    // "COM2" because digits compare as characters.
    return a.size() < b.size();
}

}  // namespace

std::wstring AsShownInField(std::wstring_view text) {
    std::wstring out;
    size_t units = 0;
    for (wchar_t c : text) {
        const auto code = static_cast<uint32_t>(c);
        // A value past U+10FFFF takes the room of a pair and reads back as two
        // replacements; a lone surrogate as one.
        const bool beyond = code > 0x10FFFF;
        const bool character = !beyond && (code < 0xD800 || code > 0xDFFF);
        const size_t width = beyond || (character && code > 0xFFFF) ? 2 : 1;
        // With 32766 units used, a pair would make 32768, so it is cut and its one remaining unit
        // becomes a replacement. At exactly 32767 nothing is added.
        if (units + width > kFieldUnits) {
            // Half of a pair left at the end is no character either.
            if (units < kFieldUnits) out.push_back(kReplacement);
            break;
        }
        units += width;
        if (beyond) out.push_back(kReplacement);
        out.push_back(character ? c : kReplacement);
    }
    return out;
}

std::wstring FirstOfferedPort(const PcLink& pc) {
    std::wstring first;
    bool found = false;
    auto offer = [&](std::wstring name) {
        // This keeps the smallest name so far, and on a tie the one offered earlier. `found` is
        // separate because an empty `first` could itself be an offered name.
        if (!found || Before(name, first)) first = std::move(name);
        found = true;
    };
    for (size_t n = 0; n < pc.ComPortAvailable.size(); ++n)
        if (pc.ComPortAvailable[n] == 1) {
            std::wstring name = L"COM";
            AppendInt(name, static_cast<int64_t>(n));
            offer(std::move(name));
        }
    for (const std::wstring& device : pc.SerialDevices) offer(device);
    return first;
}

void StoreAnalogSettingsAsShown(ConfigurationStore& s) {
    for (size_t i = 0; i < s.Analog.size(); ++i) {
        AnalogChannel& c = s.Analog[i];
        AsFlag(c.Measure);
        AsShown(c.Output);
        AsShown(c.Sensor);
        AsShown(c.Poly);
        // The first eight channels have Vect normalised, the later ones Ratio, Polarity and Range;
        // the fields of the other group stay untouched.
        if (i < 8) {
            AsFlag(c.Vect);
        } else {
            AsFlag(c.Ratio);
            AsShown(c.Polarity);
            AsShown(c.Range);
        }
    }
    PcLink& pc = s.Pc;
    // The default is chosen before AsShown, so a device name taken from the list is normalised
    // too. With no port on offer the name stays empty.
    if (pc.PcComPort.empty()) pc.PcComPort = FirstOfferedPort(pc);
    AsShown(pc.PcComPort);
    AsShown(pc.PcBaudRate);
    AsFlag(pc.SetSystemTime);
    AsShown(pc.DeviceModel);
}

}  // namespace brennic
