#include "gui/pages/InternalView.h"

#include <array>

#include "gui/pages/PageNumbers.h"

namespace brennic::gui {

namespace {

struct InternalRow {
    int input1, input2, output, poly;
    const char* sensor;
    int sensorId;  // 0: a label nobody addresses
    int labelId;
    const char* hint;
};

constexpr std::array<InternalRow, kInternalUsed> kRows{{
    {1003, 1004, 1379, 1602, "V3V", 0, 0, nullptr},
    {1010, 1011, 1380, 1061, "VRTC", 1609, 1604, nullptr},
    {1017, 1018, 1381, 1062, "VPOWER", 0, 0, nullptr},
    {1024, 1025, 1382, 1063, "VOUT", 0, 0, nullptr},
    {1031, 1032, 1383, 1064, "VMAIN", 0, 0, nullptr},
    {1038, 1039, 1384, 1065, "PA", 0, 0, nullptr},
    {1045, 1046, 1385, 1068, "GSM", 0, 0, nullptr},
    {1052, 1053, 1386, 1069, "RG10M", 1610, 1605, nullptr},
    {1059, 1060, 1387, 1070, "RG1H", 1611, 1606, nullptr},
    {1066, 1067, 1388, 1071, "RG6H", 1612, 1607, nullptr},
    {1108, 1109, 1389, 1072, "RG24H", 1613, 1608, nullptr},
    {1115, 1116, 1390, 1073, "A-B", 1639, 1636, QT_TRANSLATE_NOOP("Pages", "INPUT1 - A, INPUT2 - B")},
    {1122, 1123, 1391, 1074, "IIN13", 1640, 1637, nullptr},
    {1129, 1130, 1392, 1075, "IIN14", 1641, 1638, nullptr},
    {1124, 1125, 1393, 1076, "TD", 1591, 1592, QT_TRANSLATE_NOOP("Pages", "INPUT1 - TA, INPUT2 - RH")},
    {1131, 1132, 1394, 1077, "QNH", 1583, 1593, QT_TRANSLATE_NOOP("Pages", "INPUT1 - PA, INPUT2 - TA")},
    {1133, 1134, 1395, 1078, "ACCU", 1586, 1585, nullptr},
    {1135, 1136, 1396, 1079, "SUM1_24H", 1588, 1587, nullptr},
    {1137, 1138, 1397, 1080, "SUM2_24H", 1590, 1589, nullptr},
    {1139, 1142, 1398, 1081, "SUND", 1598, 1595, QT_TRANSLATE_NOOP("Pages", "INPUT1 - GLOBAL")},
    {1140, 1143, 1399, 1082, "SUND_POT", 1599, 1596, nullptr},
    {1141, 1144, 1400, 1083, "ETO_PENMANN", 1600, 1597, nullptr},
    {1145, 1146, 1401, 1084, "RAIN_INT", 1603, 1601, QT_TRANSLATE_NOOP("Pages", "INPUT1 - RG")},
}};

constexpr std::array<int, 5> kHintIds{1642, 1643, 1644, 1645, 1646};

// Rows 1-based, as the page labels them.
bool Input1Bound(int n) {
    return n >= 12;
}
bool Input2Bound(int n) {
    return n == 12 || n >= 15;
}
// Rows the product never shows: the device profile hides their labels and fields.
bool RowNeverShown(int n) {
    return n == 2 || (n >= 8 && n <= 11) || (n >= 15 && n <= 19);
}

QStringList OutputChoices() {
    QStringList items{QStringLiteral("0")};
    for (int o = 1; o <= kOutputUsed; ++o) items << QStringLiteral("O%1").arg(o);
    return items;
}

GroupDef InternalGroup() {
    GroupDef g;
    g.title = QT_TRANSLATE_NOOP("Pages", "INTERNAL");
    g.headings = {{QT_TRANSLATE_NOOP("Pages", "INPUT1")},
                  {QT_TRANSLATE_NOOP("Pages", "INPUT2")},
                  {QT_TRANSLATE_NOOP("Pages", "OUTPUT")},
                  {QT_TRANSLATE_NOOP("Pages", "SENSOR")},
                  {QStringLiteral("POLY")},
                  {QString()}};
    const QStringList choices = OutputChoices();
    size_t hint = 0;
    for (size_t i = 0; i < kRows.size(); ++i) {
        const InternalRow& r = kRows[i];
        const int n = static_cast<int>(i) + 1;
        ControlDef input1 = Wide(Combo(r.input1, Input1Bound(n) ? choices : QStringList{}), 4);
        ControlDef input2 = Wide(Combo(r.input2, Input2Bound(n) ? choices : QStringList{}), 4);
        input1.disabled = input2.disabled = true;
        input1.hidden = n <= 7;
        input2.hidden = n <= 11;
        GridRow row{QStringLiteral("IIN%1").arg(n),
                    r.labelId,
                    {input1, input2, Disabled(Wide(Edit(r.output), 4)),
                     Label(QString::fromLatin1(r.sensor), r.sensorId), Disabled(Wide(Edit(r.poly), 4))}};
        row.collapsing = RowNeverShown(n);
        if (r.hint) {
            // A row the product never shows takes its hint with it.
            ControlDef label = Label(QString::fromUtf8(r.hint), kHintIds[hint++]);
            label.hidden = row.collapsing;
            row.cells.push_back(label);
        }
        g.rows.push_back(std::move(row));
    }
    return g;
}

}  // namespace

CInternalView::CInternalView(const PageContext& context, QWidget* parent)
    : CPageView(kInternalPage, context, parent) {
    BuildForm({InternalGroup()});
    BindingList bindings;
    for (size_t i = 0; i < kRows.size(); ++i) {
        const InternalRow& r = kRows[i];
        const int n = static_cast<int>(i) + 1;
        InternalChannel& c = Store().Internal[i];
        bindings.push_back(BindText(r.output, c.Output));
        bindings.push_back(BindText(r.poly, c.Poly));
        if (Input1Bound(n)) bindings.push_back(BindText(r.input1, c.Input1));
        if (Input2Bound(n)) bindings.push_back(BindText(r.input2, c.Input2));
    }
    SetBindings(std::move(bindings));
}

void CInternalView::OnUpdate() {
    UpdateData(false);
    Site().ApplyDeviceProfile();
}

}  // namespace brennic::gui
