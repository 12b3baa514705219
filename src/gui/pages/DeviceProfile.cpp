/*
 * Decides which controls a page shows, hides, enables or disables, and carries that out.
 * ApplyProfile looks up the page's PageProfile and its row table, then works in a fixed order:
 * logo, fixed steps, table rows, closing steps. A later stage can therefore override an earlier
 * one. A row carries only a kind from 1 to 3 and six flags; the page's own `kinds` array turns the
 * kind into an action, so the same kind can hide on one page and disable on another. Profiles and
 * tables are built on first use and then shared as constants.
 */
#include "gui/pages/DeviceProfile.h"

#include <QComboBox>
#include <QWidget>
#include <map>

#include "gui/pages/DropDownLists.h"
#include "gui/pages/FormBuilder.h"
#include "gui/pages/PageNumbers.h"
#include "gui/pages/PcComGroup.h"

namespace brennic::gui {

namespace {

using Flags = std::array<int, 6>;

// One set of ids with the same kind and flags. Expand makes a row of each id, so {1124, 1125,
// 1131} becomes three rows with equal kind and flags.
struct RowGroup {
    std::vector<int> ids;
    int kind;
    Flags profiles;
};

// The tables are written as the groups of equal kind and flags they fall into; the
// order of rows has no visible effect.
std::vector<DeviceProfileRow> Expand(const std::vector<RowGroup>& groups) {
    std::vector<DeviceProfileRow> rows;
    for (const auto& g : groups)
        for (int id : g.ids) rows.push_back({id, g.kind, g.profiles});
    // The end row with id 0 is added here, so the groups must not hold an id of 0: ApplyProfile
    // would stop at it and pass over the rows behind it.
    rows.push_back({0, 0, {}});
    return rows;
}

// Only kinds 1 and 3 occur here, and the analog page shows or hides for both. The fifth flag is 0
// in each group, so with ActiveProfile at 5 these controls are all hidden.
const std::vector<DeviceProfileRow>& AnalogTable() {
    static const auto rows = Expand({
        {{1070, 1073}, 1, {1, 1, 1, 1, 0, 1}},
        {{1074, 1077, 1078, 1081, 1082, 1085, 1102, 1062, 1104, 1106, 1113, 1127, 1069,
          1134, 1141, 1148, 1162, 1111, 1169, 1175, 1176, 1178, 1118, 1179, 1180, 1181},
         1,
         {1, 1, 1, 1, 0, 0}},
        {{1086, 1089, 1090, 1093, 1094, 1097, 1098, 1101, 1183, 1125, 1184, 1185, 1186, 1188, 1132, 1189,
          1190, 1191, 1193, 1139, 1194, 1137, 1195, 1197, 1146, 1198, 1144, 1199, 1201, 1153, 1202, 1151,
          1203, 1205, 1160, 1206, 1158, 1207, 1209, 1214, 1210, 1211, 1212, 1215, 1174, 1216, 1217, 1218},
         1,
         {1, 0, 0, 0, 0, 0}},
        {{1087, 1091, 1095, 1099}, 1, {0, 0, 0, 0, 0, 0}},
        {{1088, 1063, 1092, 1064, 1096, 1065, 1100, 1066, 1187, 1112, 1192, 1114,
          1196, 1115, 1200, 1116, 1204, 1117, 1208, 1119, 1213, 1121, 1219, 1122},
         3,
         {1, 1, 0, 0, 0, 0}},
    });
    return rows;
}

const std::vector<DeviceProfileRow>& DigitalTable() {
    static const auto rows = Expand({
        {{1220, 1256, 1225}, 1, {1, 1, 1, 1, 0, 1}},
        {{1226, 1258, 1231, 1012, 1259, 1235, 1236, 1022, 1021}, 1, {1, 1, 1, 1, 0, 0}},
        {{1239, 1260, 1244, 1243, 1062, 1245, 1261, 1248, 1247, 1063,
          1249, 1262, 1252, 1251, 1064, 1253, 1263, 1257, 1066, 1065},
         1,
         {1, 0, 0, 0, 0, 0}},
    });
    return rows;
}

// The four ids from 1115 to 1129 in the second group are the only ones here whose fifth flag is 1.
// With ActiveProfile at 5 they are enabled and shown, and the others are disabled and hidden.
const std::vector<DeviceProfileRow>& InternalTable() {
    static const auto rows = Expand({
        {{1052, 1059, 1066, 1108, 1123, 1130, 1134, 1136, 1138, 1142, 1140, 1143, 1141, 1144, 1146},
         1,
         {0, 0, 0, 0, 0, 0}},
        {{1115, 1116, 1122, 1129}, 1, {1, 1, 0, 1, 1, 1}},
        {{1124, 1125, 1131}, 1, {1, 1, 0, 1, 0, 1}},
        {{1132}, 1, {1, 1, 0, 0, 0, 1}},
        {{1133, 1135, 1137, 1139, 1145}, 1, {1, 1, 0, 0, 0, 0}},
    });
    return rows;
}

const std::vector<DeviceProfileRow>& OutputTable() {
    static const auto rows = Expand({
        {{1431, 1435, 1439, 1443, 1447, 1451, 1455, 1459, 1463, 1467, 1470, 1473, 1476, 1479, 1482, 1484,
          1485, 1486, 1487, 1488, 1072, 1489, 1490, 1491, 1492, 1493, 1494, 1495, 1496, 1497, 1498, 1499},
         1,
         {1, 1, 1, 1, 0, 1}},
    });
    return rows;
}

// Kind 2 picks the second entry of the page's `kinds`, which is ShowHide for the system page, so
// 1543 is hidden rather than disabled when its flag is 0.
const std::vector<DeviceProfileRow>& SystemTable() {
    static const auto rows = Expand({{{1543}, 2, {0, 0, 0, 0, 0, 1}}});
    return rows;
}

const std::vector<DeviceProfileRow>& EmptyTable() {
    static const auto rows = Expand({});
    return rows;
}

// Both ends are included: Range(1604, 1613) gives ten ids.
std::vector<int> Range(int first, int last) {
    std::vector<int> ids;
    for (int id = first; id <= last; ++id) ids.push_back(id);
    return ids;
}

std::map<int, PageProfile> MakeProfiles() {
    using Op = FixedStep::Op;
    const auto show = ProfileAction::ShowHide;
    const auto enable = ProfileAction::EnableDisable;
    const auto both = ProfileAction::EnableThenShow;

    // Each entry reads: logo shown or not, steps before the table, actions for kinds 1, 2 and 3,
    // steps after the table. Control ids belong to their page, so 1108 may be hidden on several
    // pages and stand in another page's table.
    std::map<int, PageProfile> p;
    p[kAnalogPage] = {true, {{Op::Hide, {1595, 1108}}}, {show, show, show}, {}};
    p[kDigitalPage] = {true, {{Op::Hide, {1596, 1108}}}, {show, enable, show}, {}};
    p[kSerialPage] = {true,
                      {{Op::Hide, {1597, 1108}},
                       {Op::DropSecondListItem, {1008, 1015, 1022, 1029, 1036, 1043, 1050, 1056}}},
                      {show, show, show},
                      {}};

    std::vector<int> internalHidden = Range(1604, 1613);
    for (int id : {1592, 1593, 1585, 1587, 1589, 1591, 1583, 1586, 1588, 1590}) internalHidden.push_back(id);
    for (int id : Range(1393, 1397)) internalHidden.push_back(id);
    for (int id : Range(1076, 1080)) internalHidden.push_back(id);
    for (int id : {1380, 1061, 1386, 1069, 1387, 1070, 1388, 1071, 1389, 1072, 1594, 1110})
        internalHidden.push_back(id);
    p[kInternalPage] = {true, {{Op::Hide, internalHidden}}, {both, enable, show}, {}};

    p[kOutputPage] = {true, {{Op::Hide, {1598, 1115, 1603}}}, {both, enable, show}, {}};
    p[kEwsPage] = {true, {}, {show, show, show}, {}};
    p[kSystemPage] = {true,
                      {{Op::Hide,
                        {1599, 1108, 1619, 1621, 1620, 1622, 1614, 1615, 1616, 1617, 1618, 1074, 1076, 1077,
                         1075, 1532, 1533}},
                       {Op::Disable, {1535}}},
                      {show, show, show},
                      {{Op::Hide, {1535, 1584}}}};
    p[kModemPage] = {true, {{Op::Hide, {1600, 1108}}}, {show, show, show}, {}};
    p[kLivePage] = {true, {{Op::Hide, {1549}}}, {show, show, show}, {}};
    p[kExtraPage] = {false, {}, {show, show, show}, {}};
    return p;
}

}  // namespace

// A page number without an entry gets a profile with no logo and no steps. Together with the empty
// table this makes ApplyProfile do nothing for it. The references stay valid because the objects
// are static.
const PageProfile& ProfileOfPage(int pageNumber) {
    static const std::map<int, PageProfile> profiles = MakeProfiles();
    static const PageProfile none{};
    auto it = profiles.find(pageNumber);
    return it == profiles.end() ? none : it->second;
}

const std::vector<DeviceProfileRow>& DeviceProfileTable(int pageNumber) {
    switch (pageNumber) {
        case kAnalogPage:
            return AnalogTable();
        case kDigitalPage:
            return DigitalTable();
        case kInternalPage:
            return InternalTable();
        case kOutputPage:
            return OutputTable();
        case kSystemPage:
            return SystemTable();
        default:
            return EmptyTable();
    }
}

void ApplyProfile(int pageNumber, const ControlRegistry& controls) {
    const PageProfile& profile = ProfileOfPage(pageNumber);
    // The logo is only ever switched on here; a page with showLogo false leaves it as it is.
    if (profile.showLogo)
        if (QWidget* logo = controls.Find(kLogoId)) logo->setVisible(true);

    auto run = [&controls](const std::vector<FixedStep>& steps) {
        for (const FixedStep& step : steps) {
            for (int id : step.ids) {
                QWidget* w = controls.Find(id);
                if (!w) continue;  // a control this page does not have (yet)
                switch (step.op) {
                    case FixedStep::Op::Hide:
                        // A child hidden explicitly stays hidden when its page is shown later, so
                        // this may run before the window appears.
                        w->setVisible(false);
                        break;
                    case FixedStep::Op::Disable:
                        w->setEnabled(false);
                        break;
                    case FixedStep::Op::DropSecondListItem:
                        // Unlike hiding and disabling, this step adds up: a second run on the same
                        // list takes out the item that has moved to index 1.
                        if (auto* box = qobject_cast<QComboBox*>(w)) RemoveListItemAt(box, 1);
                        break;
                }
            }
        }
    };
    run(profile.before);
    for (const DeviceProfileRow& row : DeviceProfileTable(pageNumber)) {
        if (row.controlId == 0) break;
        QWidget* w = controls.Find(row.controlId);
        // The kind is used as an index below, so a value outside 1 to 3 has to be passed over
        // first.
        if (!w || row.kind < 1 || row.kind > 3) continue;
        // Profile 5 is read at index 4: {1, 1, 0, 1, 1, 1} gives true and {1, 1, 1, 1, 0, 1} gives
        // false.
        const bool flag = ProfileFlag(row);
        switch (profile.kinds[static_cast<size_t>(row.kind - 1)]) {
            case ProfileAction::ShowHide:
                w->setVisible(flag);
                break;
            case ProfileAction::EnableDisable:
                w->setEnabled(flag);
                break;
            case ProfileAction::EnableThenShow:
                w->setEnabled(flag);
                w->setVisible(flag);
                break;
        }
    }
    run(profile.after);
}

}  // namespace brennic::gui
