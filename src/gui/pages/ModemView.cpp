/*
 * Lays out the modem settings as a single group and binds each field to its member of
 * Store().Modem. ModemGroup() describes the rows, and the constructor builds the form from them,
 * sets the bindings and then the tab order. The control ids are the only link between these three
 * lists, so a new field needs an entry in each.
 */
#include "gui/pages/ModemView.h"

#include "gui/pages/FieldItems.h"
#include "gui/pages/PageNumbers.h"

namespace brennic::gui {

namespace {

GroupDef ModemGroup() {
    GroupDef g = CaptionedGroup(captions::kModem);
    // Captions are taken by position: a row added in the middle without its caption shifts the
    // label and unit of every row after it. Running out of captions asserts in debug builds and
    // otherwise gives empty labels.
    RowCaptions caption(captions::kModem);
    const int kText = 24;  // addresses, names and servers
    // Elements of a braced list are evaluated from left to right, which keeps the Next() calls in
    // row order. Arguments of an ordinary function call would not promise that.
    g.rows = {
        FieldRow(caption.Next(), Wide(Edit(1058), 6)),
        // The minute only shows the stored value: the logger takes the hour alone here.
        {QString::fromLatin1(caption.Next().label),
         0,
         {Wide(Edit(1060), 3), Disabled(Wide(Edit(1069), 3))},
         false,
         GridRow::Pack::Left,
         {QT_TRANSLATE_NOOP("Pages", "hour"), QT_TRANSLATE_NOOP("Pages", "minute")}},
        FieldRow(caption.Next(), Wide(Edit(1061), 6)),
        FieldRow(caption.Next(), Wide(PasswordEdit(1062), 8)),
        FieldRow(caption.Next(), Wide(Edit(1063), kText)),
        FieldRow(caption.Next(), Wide(Edit(1064), kText)),
        FieldRow(caption.Next(), Wide(Edit(1065), kText)),
        FieldRow(caption.Next(), Wide(Edit(1070), kText)),
        FieldRow(caption.Next(), Wide(Edit(1072), kText)),
        FieldRow(caption.Next(), Wide(PasswordEdit(1073), kText)),
        FieldRow(caption.Next(), Wide(Edit(1074), kText)),
        FieldRow(caption.Next(), Wide(Edit(1075), 6)),
        FieldRow(caption.Next(), Wide(Combo(1109, ItemsOf(fields::kModemModeItems)), 8)),
        FieldRow(caption.Next(), Wide(Edit(1067), kText)),
        FieldRow(caption.Next(), Wide(Edit(1076), kText)),
        FieldRow(caption.Next(), Wide(Edit(1077), kText)),
        FieldRow(caption.Next(), Wide(Edit(1068), kText)),
        FieldRow(caption.Next(), Wide(PasswordEdit(1071), kText)),
        FieldRow(caption.Next(), Wide(Edit(1078), kText)),
        FieldRow(caption.Next(), Wide(PasswordEdit(1079), kText)),
    };
    return g;
}

}  // namespace

CModemView::CModemView(const PageContext& context, QWidget* parent) : CPageView(kModemPage, context, parent) {
    BuildForm({ModemGroup()});
    ModemSettings& m = Store().Modem;
    // The order here does not matter to the layout. The minute, 1069, is bound although its edit
    // is disabled, and the masked fields use BindText like the plain ones.
    SetBindings({
        BindFloat(1058, m.ModemInterval),
        BindUnsigned(1060, m.ModemOnHour),
        BindUnsigned(1069, m.ModemOnMinute),
        BindUnsigned(1061, m.ModemOnDuration),
        BindInt(1075, m.TimeZone),
        BindText(1062, m.ModemPIN),
        BindText(1063, m.APN),
        BindText(1064, m.IP),
        BindText(1072, m.UserName),
        BindText(1073, m.Password),
        BindText(1065, m.EmailFrom),
        BindText(1070, m.EmailTo),
        BindText(1074, m.TimeServer),
        BindText(1109, m.ModemMode),
        BindText(1067, m.SmsCenter),
        BindText(1076, m.IPConnect),
        BindText(1077, m.IPConfig),
        BindText(1068, m.UserNameConfig),
        BindText(1071, m.PasswordConfig),
        BindText(1078, m.UserNameApn),
        BindText(1079, m.PasswordApn),
    });
    // Down the form as it reads, not in the order the fields are stored.
    SetTabChain({1058, 1060, 1069, 1061, 1062, 1063, 1064, 1065, 1070, 1072, 1073,
                 1074, 1075, 1109, 1067, 1076, 1077, 1068, 1071, 1078, 1079});
}

}  // namespace brennic::gui
