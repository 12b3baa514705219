#pragma once

// Page 7: the logger's identity, intervals and clock.

#include "gui/pages/PageView.h"

namespace brennic::gui {

class CSystemView : public CPageView {
    Q_OBJECT
public:
    explicit CSystemView(const PageContext& context, QWidget* parent = nullptr);

    void OnUpdate() override;

private:
    void OnSetDefaultConfig();
};

}  // namespace brennic::gui
