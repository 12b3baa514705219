/*
 * Defines the output page and the control ids its form, bindings and tab order share. The ids of
 * the output rows are irregular and come from a table, while those of the polynomial coefficients
 * are computed. Picks in a row's two drop-down boxes go to the private handlers, which change the
 * store under its lock.
 */
#pragma once

// Page 5: the logged outputs OUT1..OUT32 and the polynomials P1..P16.

#include <array>

#include "gui/pages/PageView.h"

namespace brennic::gui {

struct OutputRowIds {
    int input, min, max, sdev, vect, poly, alias;
};

// Entry k belongs to output k + 1 and to Store().Output[k], so the order matters.
inline constexpr std::array<OutputRowIds, 32> kOutputRows{{
    {1005, 1001, 1000, 1430, 1431, 1432, 1316}, {1012, 1008, 1433, 1434, 1435, 1436, 1317},
    {1019, 1015, 1437, 1438, 1439, 1440, 1318}, {1026, 1022, 1441, 1442, 1443, 1444, 1319},
    {1033, 1029, 1445, 1446, 1447, 1448, 1320}, {1040, 1036, 1449, 1450, 1451, 1452, 1321},
    {1047, 1043, 1453, 1454, 1455, 1456, 1322}, {1054, 1050, 1457, 1458, 1459, 1460, 1323},
    {1061, 1057, 1461, 1462, 1463, 1464, 1500}, {1073, 1064, 1465, 1466, 1467, 1468, 1325},
    {1210, 1106, 1118, 1469, 1470, 1471, 1326}, {1211, 1113, 1112, 1472, 1473, 1474, 1327},
    {1212, 1120, 1119, 1475, 1476, 1477, 1328}, {1213, 1127, 1126, 1478, 1479, 1480, 1329},
    {1214, 1134, 1133, 1481, 1482, 1136, 1330}, {1215, 1141, 1140, 1483, 1484, 1143, 1331},
    {1216, 1148, 1147, 1153, 1485, 1150, 1332}, {1217, 1155, 1154, 1160, 1486, 1157, 1333},
    {1218, 1162, 1161, 1167, 1487, 1164, 1334}, {1219, 1169, 1168, 1177, 1488, 1171, 1335},
    {1074, 1067, 1065, 1070, 1072, 1068, 1336}, {1220, 1109, 1107, 1178, 1489, 1110, 1337},
    {1221, 1116, 1114, 1179, 1490, 1117, 1338}, {1222, 1123, 1121, 1180, 1491, 1124, 1339},
    {1223, 1130, 1128, 1181, 1492, 1131, 1340}, {1224, 1137, 1135, 1182, 1493, 1138, 1341},
    {1225, 1144, 1142, 1183, 1494, 1145, 1342}, {1226, 1151, 1149, 1184, 1495, 1152, 1343},
    {1227, 1158, 1156, 1185, 1496, 1159, 1344}, {1228, 1165, 1163, 1186, 1497, 1166, 1345},
    {1229, 1172, 1170, 1187, 1498, 1173, 1346}, {1230, 1175, 1174, 1188, 1499, 1176, 1347},
}};

// Coefficient Ai (i = 0..3) of polynomial p (1..16).
constexpr int CoefficientId(int p, int i) {
    // Runs from 1252 for A0 of P1 to 1315 for A3 of P16. The next number, 1316, is already the
    // first row's alias, so a seventeenth polynomial would collide with it.
    return 1252 + 4 * (p - 1) + i;
}
inline constexpr int kVectHeadingId = 1603;

class COutputView : public CPageView {
    Q_OBJECT
public:
    explicit COutputView(const PageContext& context, QWidget* parent = nullptr);

    // Rebuilds every row's INPUT list and selects the item its stored Input stands for.
    void OnUpdate() override;

private:
    void FillInputLists();
    // Here and below, row counts from 1 and index is the picked place in the list.
    void OnInputSelected(int row, int index);
    void OnPolySelected(int row, int index);
};

}  // namespace brennic::gui
