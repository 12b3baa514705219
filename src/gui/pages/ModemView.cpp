#include "gui/pages/ModemView.h"

#include "gui/pages/FieldItems.h"
#include "gui/pages/PageNumbers.h"

namespace brennic::gui {

namespace {

GroupDef ModemGroup() {
    GroupDef g;
    g.title = QT_TRANSLATE_NOOP("Pages", "MODEM");
    const int kText = 24;  // addresses, names and servers
    g.rows = {
        FieldRow("ModemInterval", Wide(Edit(1058), 6), "hr"),
        // The minute only shows the stored value: the logger takes the hour alone here.
        {QStringLiteral("ModemOnTime"),
         0,
         {Wide(Edit(1060), 3), Disabled(Wide(Edit(1069), 3))},
         false,
         GridRow::Pack::Left,
         {QT_TRANSLATE_NOOP("Pages", "hour"), QT_TRANSLATE_NOOP("Pages", "minute")}},
        FieldRow("ModemOnDuration", Wide(Edit(1061), 6), "min"),
        FieldRow("ModemPIN", Wide(PasswordEdit(1062), 8)),
        FieldRow("APN", Wide(Edit(1063), kText)),
        FieldRow("IP", Wide(Edit(1064), kText)),
        FieldRow("EmailFrom", Wide(Edit(1065), kText)),
        FieldRow("EmailTo", Wide(Edit(1070), kText)),
        FieldRow("UserName", Wide(Edit(1072), kText)),
        FieldRow("Password", Wide(PasswordEdit(1073), kText)),
        FieldRow("TimeServer", Wide(Edit(1074), kText)),
        FieldRow("TimeZone", Wide(Edit(1075), 6), "hr"),
        FieldRow("ModemMode", Wide(Combo(1109, ItemsOf(fields::kModemModeItems)), 8)),
        FieldRow(QT_TRANSLATE_NOOP("Pages", "SMS Center"), Wide(Edit(1067), kText)),
        FieldRow("IPConnect", Wide(Edit(1076), kText)),
        FieldRow("IPConfig", Wide(Edit(1077), kText)),
        FieldRow("UserNameConfig", Wide(Edit(1068), kText)),
        FieldRow("PasswordConfig", Wide(PasswordEdit(1071), kText)),
        FieldRow("UserNameApn", Wide(Edit(1078), kText)),
        FieldRow("PasswordApn", Wide(PasswordEdit(1079), kText)),
    };
    return g;
}

}  // namespace

CModemView::CModemView(const PageContext& context, QWidget* parent) : CPageView(kModemPage, context, parent) {
    BuildForm({ModemGroup()});
    ModemSettings& m = Store().Modem;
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
