#pragma once

// The "PC COM" group every configuration page carries at its right edge: the link
// settings shared by all pages, the progress bar, Send and Retrieve.

#include <optional>

#include "core/model/ConfigurationStore.h"
#include "gui/pages/Binding.h"
#include "gui/pages/FormBuilder.h"

class QComboBox;
class QGroupBox;

namespace brennic::gui {

inline constexpr int kComPortBoxId = 1103;
inline constexpr int kBaudBoxId = 1105;
inline constexpr int kLogoId = 1581;

struct PcComIds {
    int setSystemTime;
    int selectDeviceLabel;
    int selectDevice;
    int progress;
    int send;
    int retrieve;
};

// The speeds a PC port offers, as the baud lists show them ("1200" ... "115200").
QStringList PcSpeedTexts();

// Pages 1..8 have the group; the live and extra pages do not.
std::optional<PcComIds> PcComIdsOfPage(int pageNumber);

QGroupBox* BuildPcComGroup(FormBuilder& builder, const PcComIds& ids, QWidget* parent);

// Baud box, COM port box, Set System Time, Select Device: the tail of most pages'
// binding lists. The analog and digital pages name the COM port box first.
enum class PcComOrder { BaudFirst, ComPortFirst };
BindingList PcComBindings(ConfigurationStore& store, const PcComIds& ids,
                          PcComOrder order = PcComOrder::BaudFirst);

// USB adapters appear by their stable /dev/serial/by-id names; what they report about
// themselves (maker, product, serial number) becomes the item's tooltip, which tells two
// adapters apart.
void AddComPortHints(QComboBox* box);

// The serial servers on the network (socket:// and rfc2217:// URLs) that completed a
// transfer, newest first, kept in QSettings: the PC COM port box offers them beside the
// computer's own ports. A URL can be typed into the box like any port.
QStringList RememberedNetworkPorts();
// Puts `url` first in that list (a text that is no URL is left out).
void RememberNetworkPort(const QString& url);

}  // namespace brennic::gui
