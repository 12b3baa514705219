/*
 * Builds the internal channels page from one table of control ids and ties its fields to the
 * stored channel records. InternalGroup() turns each table row into a grid row, and the
 * constructor then walks the same table to bind the controls. The table,
 * captions::kInternalChannels and Store().Internal are read with the same index, so their order
 * has to agree. Two small predicates decide, by row number, which inputs offer choices and get
 * bound, and both passes use them.
 */
#include "gui/pages/InternalView.h"

#include <array>

#include "gui/pages/PageNumbers.h"

namespace brennic::gui {

namespace {

// Each row's sensor, and whether the product shows the row, are its captions'
// (captions::kInternalChannels).
struct InternalRow {
    int input1, input2, output, poly;
    int sensorId;  // 0: a label nobody addresses
    int labelId;
    const char* hint;
};

// The position in this table is the channel: entry 0 is row 1. Moving an entry would pair its ids
// with another channel's caption and stored record.
constexpr std::array<InternalRow, kInternalUsed> kRows{{
    {1003, 1004, 1379, 1602, 0, 0, nullptr},
    {1010, 1011, 1380, 1061, 1609, 1604, nullptr},
    {1017, 1018, 1381, 1062, 0, 0, nullptr},
    {1024, 1025, 1382, 1063, 0, 0, nullptr},
    {1031, 1032, 1383, 1064, 0, 0, nullptr},
    {1038, 1039, 1384, 1065, 0, 0, nullptr},
    {1045, 1046, 1385, 1068, 0, 0, nullptr},
    {1052, 1053, 1386, 1069, 1610, 1605, nullptr},
    {1059, 1060, 1387, 1070, 1611, 1606, nullptr},
    {1066, 1067, 1388, 1071, 1612, 1607, nullptr},
    {1108, 1109, 1389, 1072, 1613, 1608, nullptr},
    {1115, 1116, 1390, 1073, 1639, 1636, QT_TRANSLATE_NOOP("Pages", "INPUT1 - A, INPUT2 - B")},
    {1122, 1123, 1391, 1074, 1640, 1637, nullptr},
    {1129, 1130, 1392, 1075, 1641, 1638, nullptr},
    {1124, 1125, 1393, 1076, 1591, 1592, QT_TRANSLATE_NOOP("Pages", "INPUT1 - TA, INPUT2 - RH")},
    {1131, 1132, 1394, 1077, 1583, 1593, QT_TRANSLATE_NOOP("Pages", "INPUT1 - PA, INPUT2 - TA")},
    {1133, 1134, 1395, 1078, 1586, 1585, nullptr},
    {1135, 1136, 1396, 1079, 1588, 1587, nullptr},
    {1137, 1138, 1397, 1080, 1590, 1589, nullptr},
    {1139, 1142, 1398, 1081, 1598, 1595, QT_TRANSLATE_NOOP("Pages", "INPUT1 - GLOBAL")},
    {1140, 1143, 1399, 1082, 1599, 1596, nullptr},
    {1141, 1144, 1400, 1083, 1600, 1597, nullptr},
    {1145, 1146, 1401, 1084, 1603, 1601, QT_TRANSLATE_NOOP("Pages", "INPUT1 - RG")},
}};

// Handed out in row order to the rows that have a hint: rows 12, 15, 16, 20 and 23 get 1642 to
// 1646. Another hint in the table needs another id here, or the index runs past the end.
constexpr std::array<int, 5> kHintIds{1642, 1643, 1644, 1645, 1646};

// Rows 1-based, as the page labels them.
bool Input1Bound(int n) {
    return n >= 12;
}
// Rows 13 and 14 have a bound INPUT1 but no bound INPUT2, so this is not a plain threshold like
// the one above.
bool Input2Bound(int n) {
    return n == 12 || n >= 15;
}

QStringList OutputChoices() {
    QStringList items{QStringLiteral("0")};
    for (int o = 1; o <= kOutputUsed; ++o) items << QStringLiteral("O%1").arg(o);
    return items;
}

GroupDef InternalGroup() {
    GroupDef g = CaptionedGroup(captions::kInternal);
    // The hint is a row's sixth cell, after both inputs, the output, the sensor and the
    // polynomial.
    g.headings.push_back({QString()});  // over the hints
    const QStringList choices = OutputChoices();
    size_t hint = 0;
    for (size_t i = 0; i < kRows.size(); ++i) {
        const InternalRow& r = kRows[i];
        const int n = static_cast<int>(i) + 1;
        ControlDef input1 = Wide(Combo(r.input1, Input1Bound(n) ? choices : QStringList{}), 4);
        ControlDef input2 = Wide(Combo(r.input2, Input2Bound(n) ? choices : QStringList{}), 4);
        // Both inputs start disabled, and visibility follows its own limits, apart from binding:
        // rows 1 to 7 show neither input, rows 8 to 11 only INPUT1, later rows both. Row 9
        // therefore shows an INPUT1 with an empty list and no binding.
        input1.disabled = input2.disabled = true;
        input1.hidden = n <= 7;
        input2.hidden = n <= 11;
        const captions::InternalChannelCaption& caption = captions::kInternalChannels[i];
        GridRow row{RowLabel(captions::kInternal, i),
                    r.labelId,
                    {input1, input2, Disabled(Wide(Edit(r.output), 4)),
                     Label(QString::fromLatin1(caption.sensor), r.sensorId), Disabled(Wide(Edit(r.poly), 4))}};
        // A row the product never shows: the device profile hides its label and fields.
        row.collapsing = !caption.shown;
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
    // Output and polynomial are bound on every row.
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
