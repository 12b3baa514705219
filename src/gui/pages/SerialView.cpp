/*
 * Lays out the serial inputs as one table row each and ties every row to the store entry with the
 * same index. The constructor builds the form first and then binds it, while the driver lists stay
 * empty until an update fills them from the store's driver table. Each update refills those lists,
 * reloads the fields from the store and then has the device profile applied.
 */
#include "gui/pages/SerialView.h"

#include <QComboBox>

#include "gui/pages/DropDownLists.h"
#include "gui/pages/PageNumbers.h"

namespace brennic::gui {

namespace {

// The logger walks at most this many driver entries, whatever the table holds.
constexpr int kMaxDriverEntries = 512;

GroupDef SerialGroup() {
    GroupDef g = CaptionedGroup(captions::kSerial);
    for (size_t n = 0; n < kSerialRows.size(); ++n) {
        const SerialRowIds& r = kSerialRows[n];
        g.rows.push_back({RowLabel(captions::kSerial, n),
                          0,
                          {Check(r.measure), Combo(r.com, {"COM1", "COM2"}),
                           Combo(r.baudRate, {"300", "600", "1200", "2400", "4800", "9600", "19200", "38400",
                                              "57600", "115200"}),
                           Combo(r.dataBits, {"7", "8"}), Combo(r.parity, {"None", "Even", "Odd"}),
                           Combo(r.stopBits, {"1", "2"}), SortedCombo(r.driver), Edit(r.address)}});
    }
    return g;
}

}  // namespace

CSerialView::CSerialView(const PageContext& context, QWidget* parent)
    : CPageView(kSerialPage, context, parent) {
    BuildForm({SerialGroup()});
    BindingList bindings;
    for (size_t n = 0; n < kSerialRows.size(); ++n) {
        const SerialRowIds& r = kSerialRows[n];
        // Row and input share the index n, so the order of kSerialRows decides which input a row
        // edits.
        SerialInput& in = Store().Serial[n];
        bindings.push_back(BindCheck(r.measure, in.Measure));
        bindings.push_back(BindText(r.com, in.Port));
        bindings.push_back(BindText(r.baudRate, in.BaudRate));
        bindings.push_back(BindText(r.dataBits, in.DataBits));
        bindings.push_back(BindText(r.parity, in.Parity));
        bindings.push_back(BindText(r.stopBits, in.StopBits));
        bindings.push_back(BindText(r.driver, in.Driver));
        bindings.push_back(BindText(r.address, in.Address));
    }
    SetBindings(std::move(bindings));
}

// The lists are filled before the values are loaded, so the stored driver name is the last text
// put into each box. Loading overwrites anything on the page that has not been saved.
void CSerialView::OnUpdate() {
    RefillDriverLists();
    UpdateData(false);
    Site().ApplyDeviceProfile();
}

void CSerialView::RefillDriverLists() {
    QStringList drivers;
    {
        auto lock = Doc().LockStore();
        const auto& table = Store().SerialDriverTable;
        for (int i = 0; i < kMaxDriverEntries && i < static_cast<int>(table.size()); ++i) {
            const SerialDriverEntry& e = table[static_cast<size_t>(i)];
            // Number 0 ends the table: with numbers 4, 0, 9 only the first entry is looked at, and
            // it is offered only if its Kind is 1.
            if (e.Number == 0) break;
            if (e.Kind == 1) drivers << QString::fromStdWString(e.Name);
        }
    }
    for (const SerialRowIds& r : kSerialRows) {
        auto* box = ControlAs<QComboBox>(r.driver);
        ClearList(box);
        // A name that an item already begins with adds nothing: the logger's list
        // lookup matches on the beginning of an item, without regard to case.
        for (const QString& name : drivers)
            if (!ListHoldsPrefix(box, name)) AddListItem(box, name);
        // Added without the prefix test, so every driver box offers NONE, even when the table is
        // empty.
        AddListItem(box, QStringLiteral("NONE"));
    }
}

}  // namespace brennic::gui
