/*
 * Builds the form for the eight digital inputs and ties its controls to the store. The table kRows
 * drives all of it: its index is the channel, used alike for the DIN label, the store entry, the
 * sensor list and the pick handler. Sensor names and modes are read under the store lock, and the
 * widgets are changed after it is released.
 */
#include "gui/pages/DigitalView.h"

#include <QCheckBox>
#include <QComboBox>
#include <array>

#include "core/model/SensorChoices.h"
#include "gui/pages/FieldItems.h"
#include "gui/pages/PageNumbers.h"
#include "gui/pages/SensorPicks.h"

namespace brennic::gui {

namespace {

struct DigitalRow {
    int measure, type, output, sensor, poly, rowLabel;
};
// The order of rows is the order of channels. The ids follow no regular step, so none can be
// worked out from its neighbour.
constexpr std::array<DigitalRow, kDigitalCount> kRows{{
    {1220, 1256, 1224, 1225, 1058, 0},
    {1226, 1258, 1230, 1231, 1059, 0},
    {1012, 1259, 1014, 1235, 1060, 0},
    {1236, 1022, 1238, 1021, 1061, 0},
    {1239, 1260, 1243, 1244, 1062, 1568},
    {1245, 1261, 1247, 1248, 1063, 1569},
    {1249, 1262, 1251, 1252, 1064, 1570},
    {1253, 1263, 1066, 1257, 1065, 1571},
}};

GroupDef DigitalGroup() {
    GroupDef g;
    g.title = QT_TRANSLATE_NOOP("Pages", "DIGITAL");
    g.headings = {{QT_TRANSLATE_NOOP("Pages", "MEASURE")},
                  {QT_TRANSLATE_NOOP("Pages", "TYPE")},
                  {QT_TRANSLATE_NOOP("Pages", "OUTPUT")},
                  {QT_TRANSLATE_NOOP("Pages", "SENSOR")},
                  {QStringLiteral("POLY")}};
    for (size_t i = 0; i < kRows.size(); ++i) {
        const DigitalRow& r = kRows[i];
        g.rows.push_back(
            {QStringLiteral("DIN%1").arg(i + 1),
             r.rowLabel,
             {Check(r.measure), Combo(r.type, ItemsOf(fields::kDigitalModeItems)), Disabled(Wide(Edit(r.output), 4)),
              Wide(Combo(r.sensor, {}), 14), Disabled(Wide(Edit(r.poly), 4))}});
    }
    return g;
}

}  // namespace

CDigitalView::CDigitalView(const PageContext& context, QWidget* parent)
    : CPageView(kDigitalPage, context, parent) {
    BuildForm({DigitalGroup()});
    BindingList bindings;
    for (size_t i = 0; i < kRows.size(); ++i) {
        const DigitalRow& r = kRows[i];
        // The bindings keep the addresses of these fields, so the store entries must stay in place
        // as long as the bindings are used.
        DigitalChannel& c = Store().Digital[i];
        bindings.push_back(BindCheck(r.measure, c.Measure));
        bindings.push_back(BindText(r.type, c.Mode));
        bindings.push_back(BindText(r.output, c.Output));
        bindings.push_back(BindText(r.sensor, c.Sensor));
        bindings.push_back(BindText(r.poly, c.Poly));
    }
    BindingList pc = PcComBindings(Store(), *PcComIdsOfPage(kDigitalPage), PcComOrder::ComPortFirst);
    bindings.insert(bindings.end(), pc.begin(), pc.end());
    SetBindings(std::move(bindings), PcComBindingPlace::InList);

    for (size_t i = 0; i < kRows.size(); ++i) {
        const int channel = static_cast<int>(i);
        // `activated` fires when the user picks an item, not when code changes the box, so loading
        // a page does not run the handler. The channel is captured by value because the lambda
        // outlives the loop.
        connect(ControlAs<QComboBox>(kRows[i].sensor), &QComboBox::activated, this,
                [this, channel](int index) { OnSensorSelected(channel, index); });
    }
}

void CDigitalView::OnInitialUpdate() {
    CPageView::OnInitialUpdate();
    FillSensorLists();
}

void CDigitalView::OnUpdate() {
    Site().ApplyDeviceProfile();
}

// Collects the names for every channel in one hold of the lock, so all lists come from the same
// state of the store.
void CDigitalView::FillSensorLists() {
    std::vector<std::vector<std::wstring>> names;
    {
        auto lock = Doc().LockStore();
        for (int channel = 0; channel < kDigitalCount; ++channel)
            names.push_back(SensorNamesFor(Store(), kDigitalSensorKind, channel));
    }
    for (size_t i = 0; i < kRows.size(); ++i) FillSensorList(ControlAs<QComboBox>(kRows[i].sensor), names[i]);
}

void CDigitalView::OnSensorSelected(int channel, int index) {
    const DigitalRow& r = kRows[static_cast<size_t>(channel)];
    const std::wstring name = ControlAs<QComboBox>(r.sensor)->itemText(index).toStdWString();
    std::wstring mode;
    {
        auto lock = Doc().LockStore();
        const SensorEntry* found = FindSensor(Store(), name);
        // An item that matches no sensor leaves the measure box and the type as they were.
        if (!found) return;
        // `found` points into the store, so the mode is copied while the lock is held.
        mode = found->Mode;
    }
    ControlAs<QCheckBox>(r.measure)->setChecked(true);
    // A mode with no matching item leaves the type unchanged, though the measure box is already
    // ticked.
    if (auto item = ModeItemForSensor(mode)) PickItem(ControlAs<QComboBox>(r.type), *item);
}

}  // namespace brennic::gui
