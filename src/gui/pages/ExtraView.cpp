/*
 * Lays out four groups of extra settings and binds their controls to the store's Extra record.
 * ExtraGroups gives each control its id, and the constructor uses the same ids for the bindings
 * and the tab order. A new setting therefore needs an entry in all three places, with the form
 * built first.
 */
#include "gui/pages/ExtraView.h"

#include "gui/pages/FieldItems.h"
#include "gui/pages/PageNumbers.h"

namespace brennic::gui {

namespace {

std::vector<GroupDef> ExtraGroups() {
    const int kText = 24;
    // Altitude is 1627 and PSLevel 1626, so the ids don't run in the order of the rows.
    GroupDef more{
        QT_TRANSLATE_NOOP("Pages", "MORE SETTINGS"),
        {},
        {FieldRow(QT_TRANSLATE_NOOP("Pages", "Latitude"), Wide(Edit(1624), 12), "Deg"),
         FieldRow(QT_TRANSLATE_NOOP("Pages", "Longitude"), Wide(Edit(1625), 12), "Deg"),
         FieldRow(QT_TRANSLATE_NOOP("Pages", "Altitude"), Wide(Edit(1627), 12), "m"),
         FieldRow("PSLevel", Wide(Edit(1626), 12), "m"),
         FieldRow("NetworkType", Wide(Combo(1112, {"2G", "3G", "4G", "CATM", "NBIOT", "ALL"}), 8))}};
    // DataFormat2 offers the items its field's codec knows, in the codec's order, so the list
    // follows the codec without a change here.
    GroupDef ftp{QT_TRANSLATE_NOOP("Pages", "FTP2 SETTINGS"),
                 {},
                 {FieldRow("DataFormat2", Wide(Combo(1647, ItemsOf(fields::kDataFormatItems)), 10)),
                  FieldRow("IP2", Wide(Edit(1630), kText)), FieldRow("UserName2", Wide(Edit(1631), kText)),
                  FieldRow("Password2", Wide(PasswordEdit(1632), kText))}};
    GroupDef report{QT_TRANSLATE_NOOP("Pages", "SXSQ39 SETTINGS"),
                    {},
                    {FieldRow("WmoId", Wide(Edit(1633), 12)), FieldRow("IPReport", Wide(Edit(1629), kText)),
                     FieldRow("ReportServerType", Wide(Combo(1635, {"UDP", "TCPIP", "HTTP"}), 8))}};
    // These ids, like 1112 for NetworkType, also occur on the early-warning page. That is allowed
    // because each page looks up only its own controls.
    GroupDef debug{QT_TRANSLATE_NOOP("Pages", "DEBUG SETTINGS"),
                   {},
                   {FieldRow("ReportFile", Wide(Combo(1110, {"0", "1"}), 4)),
                    FieldRow("ModemDebug", Wide(Combo(1111, {"0", "1"}), 4))}};
    // The groups are handed over in this order, and the tab chain below repeats it.
    return {more, ftp, report, debug};
}

}  // namespace

CExtraView::CExtraView(const PageContext& context, QWidget* parent) : CPageView(kExtraPage, context, parent) {
    BuildForm(ExtraGroups());
    ExtraSettings& x = Store().Extra;
    // Each binding names its own id, so a field is matched by number and not by its place in this
    // list: NetworkType comes last here but fifth on the form.
    SetBindings({BindText(1624, x.Latitude), BindText(1625, x.Longitude), BindText(1627, x.Altitude),
                 BindText(1626, x.PSLevel), BindText(1110, x.ReportFile), BindText(1111, x.ModemDebug),
                 BindText(1647, x.DataFormat2), BindText(1630, x.IP2), BindText(1631, x.UserName2),
                 BindText(1632, x.Password2), BindText(1633, x.WmoId), BindText(1629, x.IPReport),
                 BindText(1635, x.ReportServerType), BindText(1112, x.NetworkType)});
    // Down the groups as they read.
    SetTabChain({1624, 1625, 1627, 1626, 1112, 1647, 1630, 1631, 1632, 1633, 1629, 1635, 1110, 1111});
}

}  // namespace brennic::gui
