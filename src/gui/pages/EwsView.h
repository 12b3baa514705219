#pragma once

// Page 6: the early-warning rules and the SMS numbers they address. No toolbar command
// leads here unless View > Advanced Pages is on.

#include <array>

#include "gui/pages/PageView.h"

namespace brennic::gui {

struct EwsRowIds {
    int input, type, measInterval, logInterval, modemInterval, alarm, units;
    std::array<int, 16> recipients;  // T1..T16
};

extern const std::array<EwsRowIds, 16> kEwsRows;
// The SMS numbers T1..T16.
extern const std::array<int, 16> kSmsNumberIds;

class CEwsView : public CPageView {
    Q_OBJECT
public:
    explicit CEwsView(const PageContext& context, QWidget* parent = nullptr);

private:
    void OnTypeSelected(int row, int index);
};

}  // namespace brennic::gui
