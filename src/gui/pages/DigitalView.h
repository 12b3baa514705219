#pragma once

// Page 2: the digital inputs DIN1..DIN8. Created and bound, never shown by this variant.

#include "pages/PageView.h"

namespace brennic::gui {

class CDigitalView : public CPageView {
    Q_OBJECT
public:
    explicit CDigitalView(const PageContext& context, QWidget* parent = nullptr);

    void OnUpdate() override;
};

}  // namespace brennic::gui
