#pragma once

// Page 1: the analog inputs AIN1..AIN20. Reached only while the window is set up (and
// through View > Advanced Pages).

#include "gui/pages/PageView.h"

namespace brennic::gui {

class CAnalogView : public CPageView {
    Q_OBJECT
public:
    explicit CAnalogView(const PageContext& context, QWidget* parent = nullptr);

    void OnUpdate() override;
    void OnInitialUpdate() override;

private:
    void FillSensorLists();
    void OnSensorSelected(int channel, int index);
};

}  // namespace brennic::gui
