/*
 * Answers the channel pages' questions about the sensor library: which names fit a channel, which
 * entry a name means, and which list items its range, polarity and mode select. Entries are
 * searched in library order, and the item functions match text exactly, case included.
 */
#include "core/model/SensorChoices.h"

#include "core/model/Fields.h"

namespace brennic {

std::vector<std::wstring> SensorNamesFor(const ConfigurationStore& store, const std::wstring& kind,
                                         int channel) {
    std::vector<std::wstring> names;
    if (channel < 0 || channel >= kSensorChannels) return names;
    for (const SensorEntry& e : store.SensorLibrary) {
        if (e.Kind == kind && e.Channels[static_cast<size_t>(channel)] == 1) names.push_back(e.Name);
        // The test follows the push, so a nameless entry that fits the channel still adds one
        // blank name before the walk ends.
        if (e.Name.empty()) break;
    }
    return names;
}

// The pointer leads into the store's own library, so it must not outlive the store; null means no
// entry matched.
const SensorEntry* FindSensor(const ConfigurationStore& store, const std::wstring& name) {
    for (const SensorEntry& e : store.SensorLibrary)
        if (e.Name == name) return &e;
    return nullptr;
}

std::optional<std::wstring> RangeItemForSensor(const std::wstring& range) {
    for (const fields::Item& item : fields::kGainItems.items) {
        // The library writes the 625 mV range as 635mV; the list's item reads 625.
        const std::wstring text = item.text == std::wstring_view(L"625") ? L"635" : item.text;
        // "635mV" meets the 625 item as "635" + "mV" and returns "625"; "625mV" itself matches
        // nothing.
        if (range == text + L"mV") return std::wstring(item.text);
    }
    return std::nullopt;
}

std::wstring PolarityItemForSensor(const std::wstring& polarity) {
    return polarity == L"unipolar" ? L"UNIP" : L"BIP";
}

std::optional<std::wstring> ModeItemForSensor(const std::wstring& mode) {
    for (const fields::Item& item : fields::kDigitalModeItems.items)
        if (mode == item.text) return mode;
    return std::nullopt;
}

}  // namespace brennic
