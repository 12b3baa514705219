/*
 * Declares the page for the serial inputs together with the control ids of its rows, which the
 * form, the bindings and the driver lists all use.
 */
#pragma once

// Page 3: the logger's serial sensor inputs SIN1..SIN8.

#include <array>

#include "gui/pages/PageView.h"

namespace brennic::gui {

struct SerialRowIds {
    int measure, com, baudRate, dataBits, parity, stopBits, driver, address;
};

// One row per input, in input order: entry 0 belongs to the first input. The values follow the
// member order of SerialRowIds, so a swapped pair would bind a field to the wrong control.
inline constexpr std::array<SerialRowIds, 8> kSerialRows{{
    {1393, 1008, 1394, 1395, 1396, 1006, 1009, 1397},
    {1398, 1015, 1399, 1400, 1401, 1013, 1016, 1066},
    {1402, 1022, 1403, 1404, 1405, 1020, 1023, 1406},
    {1407, 1029, 1408, 1409, 1410, 1027, 1030, 1411},
    {1412, 1036, 1413, 1414, 1415, 1034, 1037, 1069},
    {1416, 1043, 1417, 1418, 1419, 1041, 1044, 1420},
    {1421, 1050, 1422, 1423, 1424, 1048, 1051, 1071},
    {1425, 1056, 1426, 1427, 1428, 1055, 1057, 1429},
}};

class CSerialView : public CPageView {
    Q_OBJECT
public:
    explicit CSerialView(const PageContext& context, QWidget* parent = nullptr);

    void OnUpdate() override;

private:
    void RefillDriverLists();
};

}  // namespace brennic::gui
