#pragma once

// Page 4: the internal channels IIN1..IIN23.

#include "gui/pages/PageView.h"

namespace brennic::gui {

class CInternalView : public CPageView {
    Q_OBJECT
public:
    explicit CInternalView(const PageContext& context, QWidget* parent = nullptr);

    void OnUpdate() override;
};

}  // namespace brennic::gui
