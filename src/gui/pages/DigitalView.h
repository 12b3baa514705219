#pragma once

// Page 2: the digital inputs DIN1..DIN8. No toolbar command leads here unless View >
// Advanced Pages is on.

#include "gui/pages/PageView.h"

namespace brennic::gui {

class CDigitalView : public CPageView {
    Q_OBJECT
public:
    explicit CDigitalView(const PageContext& context, QWidget* parent = nullptr);

    void OnUpdate() override;
    void OnInitialUpdate() override;

private:
    void FillSensorLists();
    void OnSensorSelected(int channel, int index);
};

}  // namespace brennic::gui
