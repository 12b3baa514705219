#pragma once

// What the analog and digital pages offer from the sensor library, and what choosing a
// sensor sets on a channel's row. The pages show these; the rules live here.

#include <optional>
#include <string>
#include <vector>

#include "core/model/ConfigurationStore.h"

namespace brennic {

inline constexpr const wchar_t* kAnalogSensorKind = L"analog";
inline constexpr const wchar_t* kDigitalSensorKind = L"digital";

// The names offered for channel `channel` (0-based) of the given kind, in library order.
// The walk ends after the first entry without a name.
std::vector<std::wstring> SensorNamesFor(const ConfigurationStore& store, const std::wstring& kind,
                                         int channel);

// The first library entry with exactly this name.
const SensorEntry* FindSensor(const ConfigurationStore& store, const std::wstring& name);

// The RANGE item a sensor's range selects ("635mV" selects "625"); none for a range the
// list does not offer.
std::optional<std::wstring> RangeItemForSensor(const std::wstring& range);

// The POLARITY item: "UNIP" for a "unipolar" sensor, "BIP" for any other.
std::wstring PolarityItemForSensor(const std::wstring& polarity);

// The TYPE item of a digital sensor's mode; none for a mode the list does not offer.
std::optional<std::wstring> ModeItemForSensor(const std::wstring& mode);

}  // namespace brennic
