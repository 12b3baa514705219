/*
 * Builds the page of sixteen warning rules and sixteen SMS numbers, and ties its controls to the
 * store. The two id tables drive everything: the group functions make controls from them, and the
 * constructor walks the same tables to bind each control to its record and to listen to the type
 * lists. A rule's index in kEwsRows is therefore also its index in the store's Warning records,
 * and a recipient's index is the same in the check boxes, the SMS ids and the stored numbers. The
 * controls must exist before the type lists are connected.
 */
#include "gui/pages/EwsView.h"

#include <QComboBox>

#include "gui/pages/PageNumbers.h"
#include "gui/shared/MessagePresenter.h"

namespace brennic::gui {

// Each row follows the member order of EwsRowIds. The ids keep no fixed step, so look them up here
// rather than calculate them: T1, T2 and T3 of the first rule are 1002, 1004 and 1003. An id may
// stand only once on this page, the SMS ids included, which ControlRegistry asserts. Other pages
// may use it again: 1111 is T1 of the eleventh rule here and the ModemDebug list on the extra
// page.
const std::array<EwsRowIds, 16> kEwsRows{{
    {1354,
     1355,
     1380,
     1068,
     1070,
     1067,
     1073,
     {1002, 1004, 1003, 1006, 1007, 1008, 1065, 1154, 1226, 1242, 1258, 1274, 1290, 1306, 1322, 1338}},
    {1356,
     1165,
     1381,
     1074,
     1075,
     1072,
     1164,
     {1009, 1011, 1010, 1013, 1014, 1015, 1066, 1155, 1227, 1243, 1259, 1275, 1291, 1307, 1323, 1339}},
    {1357,
     1358,
     1382,
     1077,
     1078,
     1076,
     1166,
     {1016, 1018, 1017, 1020, 1021, 1022, 1131, 1156, 1228, 1244, 1260, 1276, 1292, 1308, 1324, 1340}},
    {1359,
     1167,
     1383,
     1080,
     1081,
     1079,
     1211,
     {1023, 1025, 1024, 1027, 1028, 1029, 1135, 1157, 1229, 1245, 1261, 1277, 1293, 1309, 1325, 1341}},
    {1360,
     1168,
     1384,
     1083,
     1084,
     1082,
     1212,
     {1030, 1032, 1031, 1034, 1035, 1036, 1136, 1158, 1230, 1246, 1262, 1278, 1294, 1310, 1326, 1342}},
    {1361,
     1169,
     1385,
     1086,
     1087,
     1085,
     1213,
     {1037, 1039, 1038, 1041, 1042, 1043, 1137, 1159, 1231, 1247, 1263, 1279, 1295, 1311, 1327, 1343}},
    {1362,
     1170,
     1386,
     1089,
     1090,
     1088,
     1214,
     {1044, 1046, 1045, 1048, 1049, 1050, 1138, 1160, 1232, 1248, 1264, 1280, 1296, 1312, 1328, 1344}},
    {1363,
     1364,
     1387,
     1092,
     1093,
     1091,
     1215,
     {1051, 1053, 1052, 1055, 1056, 1057, 1142, 1161, 1233, 1249, 1265, 1281, 1297, 1313, 1329, 1345}},
    {1365,
     1172,
     1388,
     1095,
     1096,
     1094,
     1219,
     {1058, 1060, 1059, 1062, 1063, 1064, 1143, 1162, 1234, 1250, 1266, 1282, 1298, 1314, 1330, 1346}},
    {1366,
     1173,
     1389,
     1098,
     1099,
     1097,
     1220,
     {1069, 1071, 1120, 1123, 1124, 1130, 1144, 1163, 1235, 1251, 1267, 1283, 1299, 1315, 1331, 1347}},
    {1367,
     1368,
     1390,
     1101,
     1102,
     1100,
     1221,
     {1111, 1189, 1121, 1195, 1127, 1201, 1145, 1207, 1236, 1252, 1268, 1284, 1300, 1316, 1332, 1348}},
    {1369,
     1370,
     1391,
     1104,
     1543,
     1544,
     1545,
     {1118, 1190, 1122, 1196, 1128, 1202, 1149, 1208, 1237, 1253, 1269, 1285, 1301, 1317, 1333, 1349}},
    {1371,
     1372,
     1392,
     1107,
     1108,
     1106,
     1222,
     {1125, 1191, 1126, 1197, 1129, 1203, 1150, 1209, 1238, 1254, 1270, 1286, 1302, 1318, 1334, 1350}},
    {1373,
     1374,
     1393,
     1110,
     1112,
     1109,
     1223,
     {1132, 1192, 1133, 1198, 1134, 1204, 1151, 1216, 1239, 1255, 1271, 1287, 1303, 1319, 1335, 1351}},
    {1375,
     1376,
     1394,
     1114,
     1115,
     1113,
     1224,
     {1139, 1193, 1140, 1199, 1141, 1205, 1152, 1217, 1240, 1256, 1272, 1288, 1304, 1320, 1336, 1352}},
    {1377,
     1378,
     1395,
     1117,
     1119,
     1116,
     1379,
     {1146, 1194, 1147, 1200, 1148, 1206, 1153, 1218, 1241, 1257, 1273, 1289, 1305, 1321, 1337, 1353}},
}};

// Index 0 is T1. The run breaks at the end: T16 is 1225, since 1189 is already a check box of the
// eleventh rule.
const std::array<int, 16> kSmsNumberIds{1174, 1175, 1176, 1177, 1178, 1179, 1180, 1181,
                                        1182, 1183, 1184, 1185, 1186, 1187, 1188, 1225};

namespace {

// MakeGroup puts heading c and cell c in the same grid column, c + 1. The T headings added here
// stand over their check boxes only if the captioned headings before them number seven, one for
// each field ahead of the check boxes.
GroupDef RulesGroup() {
    GroupDef g = CaptionedGroup(captions::kWarning);
    // A column per SMS recipient.
    for (int t = 1; t <= 16; ++t) g.headings.push_back({QStringLiteral("T%1").arg(t)});
    // With "0" in front, an item's position equals its output number: "O3" is item 3.
    QStringList inputs{QStringLiteral("0")};
    for (int o = 1; o <= kOutputUsed; ++o) inputs << QStringLiteral("O%1").arg(o);
    // OnTypeSelected compares against these spellings, so a change to "MORE" or "LESS" has to be
    // made there too.
    const QStringList types{"NONE", "MORE", "MORE10M", "MORE24H", "LESS", "LESS10M", "LESS24H", "WL1",
                            "WL2",  "WL3",  "RG10M",   "RG1H",    "RG6H", "RG24H",   "DOOR"};
    for (size_t r = 0; r < kEwsRows.size(); ++r) {
        const EwsRowIds& ids = kEwsRows[r];
        GridRow row{RowLabel(captions::kWarning, r),
                    0,
                    {Combo(ids.input, inputs), Combo(ids.type, types), Wide(Edit(ids.measInterval), 4),
                     Wide(Edit(ids.logInterval), 4), Wide(Edit(ids.modemInterval), 4),
                     Wide(Edit(ids.alarm), 7), Wide(Edit(ids.units), 7)}};
        // The seven fields take grid columns 1 to 7, so T1 to T16 land in columns 8 to 23.
        for (int id : ids.recipients) row.cells.push_back(Check(id));
        g.rows.push_back(std::move(row));
    }
    return g;
}

// Eight rows hold two numbers each, T1 beside T9 down to T8 beside T16. For t = 3 the left field
// is index 2 (id 1176), the label reads T11 and the right field is index 10 (id 1184).
GroupDef SmsGroup() {
    GroupDef g;
    g.title = QT_TRANSLATE_NOOP("Pages", "SMS Phone Numbers");
    for (int t = 1; t <= 8; ++t)
        g.rows.push_back({QStringLiteral("T%1").arg(t),
                          0,
                          {Wide(Edit(kSmsNumberIds[static_cast<size_t>(t - 1)]), 16),
                           Label(QStringLiteral("T%1").arg(t + 8)),
                           Wide(Edit(kSmsNumberIds[static_cast<size_t>(t + 7)]), 16)}});
    return g;
}

}  // namespace

// Makes the form first, since ControlAs below finds the type lists by the ids registered while it
// is built.
CEwsView::CEwsView(const PageContext& context, QWidget* parent) : CPageView(kEwsPage, context, parent) {
    BuildWideForm(RulesGroup(), {SmsGroup()});
    BindingList bindings;
    for (size_t r = 0; r < kEwsRows.size(); ++r) {
        const EwsRowIds& ids = kEwsRows[r];
        // The rule is taken by reference, so the bindings are made from the store's own record and
        // not from a local copy.
        WarningRule& rule = Store().Warning[r];
        bindings.push_back(BindText(ids.input, rule.Input));
        bindings.push_back(BindText(ids.type, rule.Type));
        bindings.push_back(BindText(ids.measInterval, rule.MeasInterval));
        bindings.push_back(BindText(ids.logInterval, rule.LogInterval));
        bindings.push_back(BindText(ids.modemInterval, rule.ModemInterval));
        bindings.push_back(BindText(ids.alarm, rule.Alarm));
        bindings.push_back(BindText(ids.units, rule.Units));
        for (size_t t = 0; t < ids.recipients.size(); ++t)
            bindings.push_back(BindCheck(ids.recipients[t], rule.Recipients[t]));
    }
    // The numbers are kept with the modem settings; a rule holds only its sixteen recipient marks,
    // matched to them by index.
    for (size_t t = 0; t < kSmsNumberIds.size(); ++t)
        bindings.push_back(BindText(kSmsNumberIds[t], Store().Modem.SmsNumbers[t]));
    SetBindings(std::move(bindings));

    for (size_t r = 0; r < kEwsRows.size(); ++r) {
        const int row = static_cast<int>(r) + 1;
        // QComboBox sends activated only when the user chooses an item, so text set by the program
        // brings up no message. Choosing the same item again does send it.
        connect(ControlAs<QComboBox>(kEwsRows[r].type), &QComboBox::activated, this,
                [this, row](int index) { OnTypeSelected(row, index); });
    }
}

// Takes the row counted from 1, hence the step back by one for the table. The text comes from the
// chosen list item, not from the editable field. The message only informs: the choice stays as
// picked.
void CEwsView::OnTypeSelected(int row, int index) {
    const QString picked = ControlAs<QComboBox>(kEwsRows[static_cast<size_t>(row - 1)].type)->itemText(index);
    // Only the plain threshold types fire on every measurement past the limit.
    if (picked == QLatin1String("MORE") || picked == QLatin1String("LESS"))
        Messages().ShowModal(
            tr("Warning Message"),
            tr("This type of warning can produce many SMS messages.\nEvaluate other warning types."),
            BoxIcon::Error);
}

}  // namespace brennic::gui
