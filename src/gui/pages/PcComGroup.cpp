/*
 * Supplies the link settings block that the configuration pages share: its control ids, its
 * widgets, its store bindings and the extras of its port list. A page first gets its ids by page
 * number, then passes the same ids to BuildPcComGroup for the widgets and to PcComBindings for the
 * values, so both address the same controls. The port list helpers stand apart from this: one adds
 * tooltips to a filled box, and two keep the network addresses in the application settings.
 */
#include "gui/pages/PcComGroup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QSettings>

#include "core/link/Finder.h"
#include "core/link/PortDiagnosis.h"
#include "core/link/PortAddress.h"
#include "gui/pages/PageNumbers.h"

namespace brennic::gui {

QStringList PcSpeedTexts() {
    QStringList texts;
    for (uint32_t speed : kPcSpeeds) texts << QString::number(speed);
    return texts;
}

// The values follow the field order of PcComIds: system time, device label, device, progress,
// send, retrieve. Ids are unique only within a page (1107 serves six of them), so a control must
// be looked up through its own page.
std::optional<PcComIds> PcComIdsOfPage(int pageNumber) {
    switch (pageNumber) {
        case kAnalogPage:
            return PcComIds{1107, 1595, 1108, 1504, 1505, 1506};
        case kDigitalPage:
            return PcComIds{1107, 1596, 1108, 1507, 1508, 1509};
        case kSerialPage:
            return PcComIds{1107, 1597, 1108, 1522, 1523, 1524};
        case kInternalPage:
            return PcComIds{1107, 1594, 1110, 1513, 1514, 1515};
        case kOutputPage:
            return PcComIds{1111, 1598, 1115, 1519, 1520, 1521};
        case kEwsPage:
            return PcComIds{1171, 1601, 1210, 1510, 1511, 1512};
        case kSystemPage:
            return PcComIds{1107, 1599, 1108, 1501, 1502, 1503};
        case kModemPage:
            return PcComIds{1107, 1600, 1108, 1516, 1517, 1518};
        default:
            return std::nullopt;
    }
}

QGroupBox* BuildPcComGroup(FormBuilder& builder, const PcComIds& ids, QWidget* parent) {
    auto* group = new QGroupBox(QStringLiteral("PC COM"), parent);
    auto* grid = new QGridLayout(group);
    grid->setVerticalSpacing(6);
    // The counter advances with the last widget of a grid row: the speed box and its "bps" label
    // share row 1, Send and Retrieve share row 6.
    int row = 0;
    grid->addWidget(builder.MakeControl(SortedCombo(kComPortBoxId), group), row++, 0, 1, 2);
    grid->addWidget(builder.MakeControl(Combo(kBaudBoxId, PcSpeedTexts()), group), row, 0);
    grid->addWidget(builder.MakeControl(Label(QStringLiteral("bps")), group), row++, 1);
    grid->addWidget(
        builder.MakeControl(Check(ids.setSystemTime, QT_TRANSLATE_NOOP("Pages", "Set System Time")), group),
        row++, 0, 1, 2);
    // The Select Device row is hidden on almost every page; unlike a grid cell it may
    // give its room back when hidden.
    for (QWidget* w : {builder.MakeControl(
                           Label(QT_TRANSLATE_NOOP("Pages", "Select Device"), ids.selectDeviceLabel), group),
                       builder.MakeControl(SortedCombo(ids.selectDevice), group)}) {
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(false);
        w->setSizePolicy(policy);
        grid->addWidget(w, row++, 0, 1, 2);
    }
    grid->addWidget(builder.MakeControl(Progress(ids.progress), group), row++, 0, 1, 2);
    grid->addWidget(builder.MakeControl(Button(ids.send, QT_TRANSLATE_NOOP("Pages", "Send")), group), row, 0);
    grid->addWidget(builder.MakeControl(Button(ids.retrieve, QT_TRANSLATE_NOOP("Pages", "Retrieve")), group),
                    row++, 1);
    // The group draws no labels beside its fields; a screen reader still names them.
    auto name = [&](int id, const QString& text, const QString& description = {}) {
        // The lookup relies on each control carrying its id in decimal as object name, so the port
        // box is found as "1103". An id without a widget is passed over.
        if (QWidget* w = group->findChild<QWidget*>(QString::number(id))) {
            w->setAccessibleName(text);
            if (!description.isEmpty()) w->setAccessibleDescription(description);
        }
    };
    name(kComPortBoxId, PageText(QT_TRANSLATE_NOOP("Pages", "PC COM port")));
    name(kBaudBoxId, PageText(QT_TRANSLATE_NOOP("Pages", "PC COM speed")), QStringLiteral("bps"));
    name(ids.selectDevice, PageText(QT_TRANSLATE_NOOP("Pages", "Select Device")));
    name(ids.progress, PageText(QT_TRANSLATE_NOOP("Pages", "Transfer progress")));
    return group;
}

// The bindings refer to fields of the store, which must outlive them. Their order matters beyond
// this list: CPageView loads and saves along it and, without a tab chain, derives the tab order
// from it. ComPortFirst swaps just the first two entries.
BindingList PcComBindings(ConfigurationStore& store, const PcComIds& ids, PcComOrder order) {
    BindingList list{BindText(kBaudBoxId, store.Pc.PcBaudRate), BindText(kComPortBoxId, store.Pc.PcComPort),
                     BindCheck(ids.setSystemTime, store.Pc.SetSystemTime),
                     BindText(ids.selectDevice, store.Pc.DeviceModel)};
    if (order == PcComOrder::ComPortFirst) std::swap(list[0], list[1]);
    return list;
}

// Expects a filled box, since tooltips are set on existing items. An adapter with maker M, product
// P and serial number 7 gets "M P serial 7"; parts it does not report are left out, and with none
// at all the item gets no tooltip.
void AddComPortHints(QComboBox* box) {
    const PortEnvironment env;
    for (int i = 0; i < box->count(); ++i) {
        const QString name = box->itemText(i);
        if (!name.startsWith(QStringLiteral("/dev/serial/by-id/"))) continue;
        const UsbInfo usb = UsbInfoOf(name.toStdString(), env);
        QStringList parts;
        for (const std::string* text : {&usb.vendor, &usb.product})
            if (!text->empty()) parts << QString::fromStdString(*text);
        if (!usb.serial.empty())
            parts
                << PageText(QT_TRANSLATE_NOOP("Pages", "serial %1")).arg(QString::fromStdString(usb.serial));
        if (!parts.isEmpty()) box->setItemData(i, parts.join(QLatin1Char(' ')), Qt::ToolTipRole);
    }
}

namespace {
constexpr const char* kNetworkPortsKey = "Link/NetworkPorts";
constexpr qsizetype kNetworkPortsKept = 8;
}  // namespace

// Filters before cutting to eight, so an entry that no longer parses as a URL, or a repeated one,
// takes no place from a valid address.
QStringList RememberedNetworkPorts() {
    QStringList out;
    for (const QString& url : QSettings().value(QLatin1String(kNetworkPortsKey)).toStringList())
        if (PortAddress::Parse(url.toStdString()).Url() && !out.contains(url)) out << url;
    return out.mid(0, kNetworkPortsKept);
}

void RememberNetworkPort(const QString& url) {
    if (!PortAddress::Parse(url.toStdString()).Url()) return;
    QStringList list = RememberedNetworkPorts();
    // Removing before prepending moves a known address to the front: a, b, c becomes c, a, b when
    // c is used again. A new address on a full list makes nine, and the cut drops the oldest.
    list.removeAll(url);
    list.prepend(url);
    QSettings().setValue(QLatin1String(kNetworkPortsKey), list.mid(0, kNetworkPortsKept));
}

}  // namespace brennic::gui
