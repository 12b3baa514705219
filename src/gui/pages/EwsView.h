#pragma once

// Page 6: the early-warning rules. Created and bound, never shown by this variant.

#include "pages/PageView.h"

namespace brennic::gui {

class CEwsView : public CPageView {
    Q_OBJECT
public:
    explicit CEwsView(const PageContext& context, QWidget* parent = nullptr);
};

}  // namespace brennic::gui
