#include "model/SensorChoices.h"

#include <array>
#include <utility>

namespace brennic {

std::vector<std::wstring> SensorNamesFor(const ConfigurationStore& store, const std::wstring& kind,
                                         int channel) {
    std::vector<std::wstring> names;
    if (channel < 0 || channel >= kSensorChannels) return names;
    for (const SensorEntry& e : store.SensorLibrary) {
        if (e.Kind == kind && e.Channels[static_cast<size_t>(channel)] == 1) names.push_back(e.Name);
        if (e.Name.empty()) break;
    }
    return names;
}

const SensorEntry* FindSensor(const ConfigurationStore& store, const std::wstring& name) {
    for (const SensorEntry& e : store.SensorLibrary)
        if (e.Name == name) return &e;
    return nullptr;
}

std::optional<std::wstring> RangeItemForSensor(const std::wstring& range) {
    // The library writes the 625 mV range as 635mV; the list's item reads 625.
    static const std::array<std::pair<const wchar_t*, const wchar_t*>, 8> kRanges{{{L"2500mV", L"2500"},
                                                                                   {L"1250mV", L"1250"},
                                                                                   {L"635mV", L"625"},
                                                                                   {L"312mV", L"312"},
                                                                                   {L"156mV", L"156"},
                                                                                   {L"78mV", L"78"},
                                                                                   {L"39mV", L"39"},
                                                                                   {L"19mV", L"19"}}};
    for (const auto& [text, item] : kRanges)
        if (range == text) return std::wstring(item);
    return std::nullopt;
}

std::wstring PolarityItemForSensor(const std::wstring& polarity) {
    return polarity == L"unipolar" ? L"UNIP" : L"BIP";
}

std::optional<std::wstring> ModeItemForSensor(const std::wstring& mode) {
    if (mode == L"FREQ" || mode == L"COUNT" || mode == L"TIME") return mode;
    return std::nullopt;
}

}  // namespace brennic
