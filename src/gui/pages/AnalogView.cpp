/*
 * Builds the form for 20 analog inputs from two tables of control ids, binds the controls to the
 * store's channel entries, and lets a sensor choice set other controls of its row. One channel
 * number from 0 runs through it all: 0 to 7 are the plain rows, 8 to 19 the ranged ones, and it
 * also indexes the store's Analog entries. The form must exist before its controls are connected.
 * The sensor boxes start without items and get their names at the initial update, copied from the
 * store under its lock.
 */
#include "gui/pages/AnalogView.h"

#include <QCheckBox>
#include <QComboBox>
#include <array>

#include "core/model/SensorChoices.h"
#include "gui/pages/FieldItems.h"
#include "gui/pages/PageNumbers.h"
#include "gui/pages/SensorPicks.h"

namespace brennic::gui {

namespace {

// AIN1..AIN8: a fixed 2500 mV range, an optional vector flag.
struct PlainRow {
    // Control ids of one row, in the order of the initialisers below. They are all plain ints, so
    // two swapped fields would still compile.
    int measure, vect, output, sensor, poly, rangeLabel, rowLabel;
};
// The place in the table is the channel: entry 0 is AIN1 and Analog[0]. Moving a row would tie its
// controls to another channel's settings.
constexpr std::array<PlainRow, 8> kPlainRows{{
    {1070, 1071, 1072, 1073, 1058, 1572, 0},
    {1074, 1075, 1076, 1077, 1059, 1573, 0},
    {1078, 1079, 1080, 1081, 1060, 1574, 0},
    {1082, 1083, 1084, 1085, 1061, 1575, 0},
    {1086, 1087, 1088, 1089, 1063, 1576, 1556},
    {1090, 1091, 1092, 1093, 1064, 1577, 1557},
    {1094, 1095, 1096, 1097, 1065, 1578, 1558},
    {1098, 1099, 1100, 1101, 1066, 1579, 1559},
}};

// AIN9..AIN20: polarity, range and ratio of their own.
struct RangedRow {
    int measure, polarity, range, ratio, output, sensor, poly, rowLabel;
};
// Entry 0 is AIN9, channel 8. The ids follow no even step (the polarity ids begin 1104, 1134,
// 1169), so they are listed, not computed.
constexpr std::array<RangedRow, 12> kRangedRows{{
    {1102, 1104, 1106, 1113, 1120, 1062, 1067, 0},
    {1127, 1134, 1141, 1148, 1155, 1069, 1068, 0},
    {1162, 1169, 1175, 1176, 1177, 1111, 1109, 0},
    {1178, 1179, 1180, 1181, 1182, 1118, 1110, 0},
    {1183, 1184, 1185, 1186, 1187, 1125, 1112, 1560},
    {1188, 1189, 1190, 1191, 1192, 1132, 1114, 1561},
    {1193, 1194, 1137, 1195, 1196, 1139, 1115, 1562},
    {1197, 1198, 1144, 1199, 1200, 1146, 1116, 1563},
    {1201, 1202, 1151, 1203, 1204, 1153, 1117, 1564},
    {1205, 1206, 1158, 1207, 1208, 1160, 1119, 1565},
    {1209, 1210, 1211, 1212, 1213, 1214, 1121, 1567},
    {1215, 1216, 1217, 1218, 1219, 1174, 1122, 1566},
}};

constexpr int kChannels = static_cast<int>(kPlainRows.size() + kRangedRows.size());

// Channel 7 takes the last plain row, id 1101; channel 8 takes the first ranged row, id 1062. The
// channel is not checked, so callers stay within 0 to kChannels - 1.
int SensorId(int channel) {
    return channel < 8 ? kPlainRows[static_cast<size_t>(channel)].sensor
                       : kRangedRows[static_cast<size_t>(channel - 8)].sensor;
}

// Holds the place of a column the row does not use, so the cells after it stay under their own
// headings.
ControlDef Empty() {
    return Label(QString());
}

// Each row has eight cells for the eight headings. NameRow pairs cell and heading by position, so
// a cell left out would give the later inputs the wrong names.
GroupDef AnalogGroup() {
    GroupDef g;
    g.title = QT_TRANSLATE_NOOP("Pages", "ANALOG");
    g.headings = {{QT_TRANSLATE_NOOP("Pages", "MEASURE")},  {QStringLiteral("VECT"), 0, true},
                  {QT_TRANSLATE_NOOP("Pages", "POLARITY")}, {QT_TRANSLATE_NOOP("Pages", "RANGE")},
                  {QT_TRANSLATE_NOOP("Pages", "RATIO")},    {QT_TRANSLATE_NOOP("Pages", "OUTPUT")},
                  {QT_TRANSLATE_NOOP("Pages", "SENSOR")},   {QStringLiteral("POLY")}};
    for (size_t i = 0; i < kPlainRows.size(); ++i) {
        const PlainRow& r = kPlainRows[i];
        // The vector check box is hidden and disabled, yet it is bound in the constructor and set
        // by a sensor choice. The sensor box is made without items, which FillSensorLists adds.
        g.rows.push_back(
            {QStringLiteral("AIN%1").arg(i + 1),
             r.rowLabel,
             {Check(r.measure), Hidden(Disabled(Check(r.vect))), Empty(),
              Label(QStringLiteral("2500mV"), r.rangeLabel), Empty(), Disabled(Wide(Edit(r.output), 4)),
              Wide(Combo(r.sensor, {}), 14), Disabled(Wide(Edit(r.poly), 4))}});
    }
    // Numbering goes on from the plain rows: index 0 is AIN9 and index 11 is AIN20.
    for (size_t i = 0; i < kRangedRows.size(); ++i) {
        const RangedRow& r = kRangedRows[i];
        g.rows.push_back({QStringLiteral("AIN%1").arg(i + 9),
                          r.rowLabel,
                          {Check(r.measure), Empty(), Combo(r.polarity, ItemsOf(fields::kPolarityItems)),
                           Combo(r.range, ItemsOf(fields::kGainItems)),
                           Check(r.ratio), Disabled(Wide(Edit(r.output), 4)), Wide(Combo(r.sensor, {}), 14),
                           Disabled(Wide(Edit(r.poly), 4))}});
    }
    return g;
}

}  // namespace

CAnalogView::CAnalogView(const PageContext& context, QWidget* parent)
    : CPageView(kAnalogPage, context, parent) {
    BuildForm({AnalogGroup()});
    BindingList bindings;
    for (size_t i = 0; i < kPlainRows.size(); ++i) {
        const PlainRow& r = kPlainRows[i];
        AnalogChannel& c = Store().Analog[i];
        bindings.push_back(BindCheck(r.measure, c.Measure));
        bindings.push_back(BindCheck(r.vect, c.Vect));
        bindings.push_back(BindText(r.output, c.Output));
        bindings.push_back(BindText(r.sensor, c.Sensor));
        bindings.push_back(BindText(r.poly, c.Poly));
    }
    for (size_t i = 0; i < kRangedRows.size(); ++i) {
        const RangedRow& r = kRangedRows[i];
        // Ranged rows come after the eight plain ones in the store, so row 0 uses Analog[8].
        AnalogChannel& c = Store().Analog[i + 8];
        bindings.push_back(BindCheck(r.measure, c.Measure));
        bindings.push_back(BindCheck(r.ratio, c.Ratio));
        bindings.push_back(BindText(r.polarity, c.Polarity));
        bindings.push_back(BindText(r.range, c.Range));
        bindings.push_back(BindText(r.output, c.Output));
        bindings.push_back(BindText(r.sensor, c.Sensor));
        bindings.push_back(BindText(r.poly, c.Poly));
    }
    // The PC link controls on this page are bound after all channels. The dereference relies on
    // this page having an entry for their ids.
    BindingList pc = PcComBindings(Store(), *PcComIdsOfPage(kAnalogPage), PcComOrder::ComPortFirst);
    bindings.insert(bindings.end(), pc.begin(), pc.end());
    SetBindings(std::move(bindings), PcComBindingPlace::InList);

    // The activated signal comes from a choice by the user, not from items set in code, so filling
    // the lists or loading the page does not overwrite a row's settings. The channel is captured
    // by value because the loop variable is gone when the signal comes.
    for (int channel = 0; channel < kChannels; ++channel)
        connect(ControlAs<QComboBox>(SensorId(channel)), &QComboBox::activated, this,
                [this, channel](int index) { OnSensorSelected(channel, index); });
}

void CAnalogView::OnInitialUpdate() {
    CPageView::OnInitialUpdate();
    FillSensorLists();
}

void CAnalogView::OnUpdate() {
    Site().ApplyDeviceProfile();
}

// Names are gathered for all channels under the lock and put into the boxes after its release, so
// no widget work is done while the store is held. The names are pushed in channel order, so the
// channel is also their index.
void CAnalogView::FillSensorLists() {
    std::vector<std::vector<std::wstring>> names;
    {
        auto lock = Doc().LockStore();
        for (int channel = 0; channel < kChannels; ++channel)
            names.push_back(SensorNamesFor(Store(), kAnalogSensorKind, channel));
    }
    for (int channel = 0; channel < kChannels; ++channel)
        FillSensorList(ControlAs<QComboBox>(SensorId(channel)), names[static_cast<size_t>(channel)]);
}

void CAnalogView::OnSensorSelected(int channel, int index) {
    const std::wstring name = ControlAs<QComboBox>(SensorId(channel))->itemText(index).toStdWString();
    // A copy, because the entry found lies in the store and may be used only while the lock is
    // held.
    SensorEntry sensor;
    {
        auto lock = Doc().LockStore();
        const SensorEntry* found = FindSensor(Store(), name);
        // A name with no sensor behind it leaves the row as it was.
        if (!found) return;
        sensor = *found;
    }
    // The choice only sets the row's controls; the store takes them at the next save.
    if (channel < 8) {
        const PlainRow& r = kPlainRows[static_cast<size_t>(channel)];
        ControlAs<QCheckBox>(r.measure)->setChecked(true);
        // The flag counts as set at exactly 1; any other value clears the box. A plain row has no
        // polarity, range or ratio to set, so the work ends here.
        ControlAs<QCheckBox>(r.vect)->setChecked(sensor.Vect == 1);
        return;
    }
    const RangedRow& r = kRangedRows[static_cast<size_t>(channel - 8)];
    ControlAs<QCheckBox>(r.measure)->setChecked(true);
    ControlAs<QCheckBox>(r.ratio)->setChecked(sensor.Ratio == 1);
    PickItem(ControlAs<QComboBox>(r.polarity), PolarityItemForSensor(sensor.Polarity));
    // A sensor range without a matching item leaves the box on its present choice, whereas the
    // polarity above is picked every time.
    if (auto range = RangeItemForSensor(sensor.Range)) PickItem(ControlAs<QComboBox>(r.range), *range);
}

}  // namespace brennic::gui
