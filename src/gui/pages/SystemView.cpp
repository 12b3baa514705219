/*
 * Builds the system page from one table of rows and ties its controls, by their ids, to fields in
 * the document's store. The constructor makes the form first, because the bindings, the tab chain
 * and the button's connection then refer to controls by id. After that the page works through two
 * handlers: one refreshes the controls and applies the device profile, the other starts the reset
 * to default settings. The reset goes from the link target through the question about unsaved
 * changes to the document, and the site hears of it only once it has started.
 */
#include "gui/pages/SystemView.h"

#include <QPushButton>

#include "gui/pages/FieldItems.h"
#include "gui/pages/PageNumbers.h"

namespace brennic::gui {

namespace {

// Three places have to agree on this id: the button's row, the tab chain and the click connection.
constexpr int kSetDefaultButtonId = 1582;

// A row the product never shows (the device profile hides it): it gives its room back.
GridRow HiddenRow(const captions::Row& caption, int labelId, ControlDef field, int unitId = 0) {
    // The row is made like a shown one, so its field still exists under its id: bindings and the
    // tab chain name hidden fields such as 1532, 1535 and 1543.
    GridRow row = FieldRow(caption, field, unitId);
    row.labelId = labelId;
    row.collapsing = true;
    return row;
}

// Each captioned row takes the next caption, in the order written here, so adding, dropping or
// moving a row shifts the label of those after it. Hidden rows take their caption too and must
// keep their place. The last row, with the button, has an empty label and takes none.
GroupDef SystemGroup() {
    const QStringList bauds{"300", "1200", "2400", "9600", "19200", "38400", "57600", "115200"};
    GroupDef g = CaptionedGroup(captions::kSystem);
    RowCaptions caption(captions::kSystem);
    const int kNumber = 8;
    g.rows = {
        FieldRow(caption.Next(), Disabled(Wide(Edit(1525), 14))),
        FieldRow(caption.Next(), Disabled(Wide(Edit(1542), 14))),
        FieldRow(caption.Next(), Wide(Edit(1526), 9)),
        FieldRow(caption.Next(), Wide(Edit(1527), kNumber)),
        FieldRow(caption.Next(), Wide(Edit(1528), kNumber)),
        FieldRow(caption.Next(), Wide(Edit(1529), kNumber)),
        FieldRow(caption.Next(), Wide(Edit(1530), kNumber)),
        FieldRow(caption.Next(), Disabled(Wide(Edit(1531), kNumber))),
        HiddenRow(caption.Next(), 1619, Combo(1532, bauds), 1621),
        HiddenRow(caption.Next(), 1620, Combo(1533, bauds), 1622),
        FieldRow(caption.Next(), Wide(Combo(1534, ItemsOf(fields::kDataFormatItems)), 10)),
        HiddenRow(caption.Next(), 1614, Disabled(Check(1074))),
        HiddenRow(caption.Next(), 1615, Edit(1535)),
        HiddenRow(caption.Next(), 1616, Disabled(Check(1076))),
        HiddenRow(caption.Next(), 1617, Disabled(Check(1077))),
        HiddenRow(caption.Next(), 1618, Disabled(Check(1075))),
        // Day, month and year; the year is wider.
        {QString::fromLatin1(caption.Next().label),
         0,
         {Wide(Edit(1536), 3), Wide(Edit(1537), 3), Wide(Edit(1538), 5)},
         false,
         GridRow::Pack::Left,
         {QT_TRANSLATE_NOOP("Pages", "day"), QT_TRANSLATE_NOOP("Pages", "month"),
          QT_TRANSLATE_NOOP("Pages", "year")}},
        {QString::fromLatin1(caption.Next().label),
         0,
         {Wide(Edit(1539), 3), Wide(Edit(1540), 3), Wide(Edit(1541), 5),
          Check(1109, QString::fromLatin1(captions::kSetTime))},
         false,
         GridRow::Pack::Left,
         {QT_TRANSLATE_NOOP("Pages", "hour"), QT_TRANSLATE_NOOP("Pages", "minute"),
          QT_TRANSLATE_NOOP("Pages", "second")}},
        HiddenRow(caption.Next(), 1584, Combo(1543, ItemsOf(fields::kDisplaySizeItems))),
        {QString(),
         0,
         {Button(kSetDefaultButtonId, QT_TRANSLATE_NOOP("Pages", "Set Default Config"))},
         false,
         GridRow::Pack::Right},
    };
    return g;
}

}  // namespace

CSystemView::CSystemView(const PageContext& context, QWidget* parent)
    : CPageView(kSystemPage, context, parent) {
    BuildForm({SystemGroup()});
    SystemSettings& s = Store().System;
    brennic::LoggerClock& clock = s.LoggerClock;
    // The ids bound to `pc` below (the two named box ids, 1107 and 1108) are not among the rows of
    // SystemGroup, unlike the others in the list.
    PcLink& pc = Store().Pc;
    // The order decides what a save that fails at a numeric field still stores.
    SetBindings({BindFloat(1531, s.Vref),
                 BindInt(1527, s.MeasInterval),
                 BindByte(1528, s.MeasDelay),
                 BindInt(1529, s.LogInterval),
                 BindInt(1530, s.RepInterval),
                 BindText(1525, s.SerialNumber),
                 BindText(1526, s.Name),
                 BindText(1532, s.Serial1),
                 BindText(1533, s.Serial2),
                 BindText(1539, clock.Hour),
                 BindText(1540, clock.Minute),
                 BindText(1541, clock.Second),
                 BindText(1536, clock.Day),
                 BindText(1537, clock.Month),
                 BindText(1538, clock.Year),
                 BindText(kBaudBoxId, pc.PcBaudRate),
                 BindText(kComPortBoxId, pc.PcComPort),
                 BindCheck(1107, pc.SetSystemTime),
                 BindCheck(1109, s.SetLoggerTime),
                 BindText(1535, s.RS485Address),
                 BindCheck(1074, s.RS485),
                 BindText(1534, s.DataFormat),
                 BindCheck(1075, s.EwsEnabled),
                 BindText(1108, pc.DeviceModel),
                 BindText(1542, s.Version),
                 BindText(1543, s.DisplaySize)},
                PcComBindingPlace::InList);
    // The fields made with Disabled (1525, 1531, 1542 and 1074 to 1077) are left out; hidden rows
    // that are not disabled stay in the chain.
    SetTabChain({1526, 1527, 1528, 1529, 1530, 1532, 1533, 1534, 1535, 1536, 1537, 1538, 1539, 1540, 1541,
                 1109, 1543, kSetDefaultButtonId});
    connect(ControlAs<QPushButton>(kSetDefaultButtonId), &QPushButton::clicked, this,
            &CSystemView::OnSetDefaultConfig);
}

void CSystemView::OnUpdate() {
    // The profile comes second, so it has the last word on the controls at each update.
    UpdateData(false);
    Site().ApplyDeviceProfile();
}

// With the link idle, a SaveModified that returns false ends the reset before anything starts.
// With the link busy, the && skips the question and StartSetDefault decides.
void CSystemView::OnSetDefaultConfig() {
    // A field that cannot be read has shown its message (the page is saved as the link
    // is read); the reset goes on all the same.
    const LinkTarget target = Doc().ShownLinkTarget();
    // No question about the reset itself, and nothing while another transfer runs; the
    // configuration it reads back replaces the pages, so unsaved changes are asked about.
    if (Doc().IsLinkIdle() && !Site().SaveModified()) return;
    // A start that returns false ends here without a word to the site.
    if (Doc().StartSetDefault(target)) Site().TransferStarted(kSetDefaultBit);
}

}  // namespace brennic::gui
