#pragma once

// Page 10: the extra settings. Created and bound, never shown by this variant.

#include "pages/PageView.h"

namespace brennic::gui {

class CExtraView : public CPageView {
    Q_OBJECT
public:
    explicit CExtraView(const PageContext& context, QWidget* parent = nullptr);
};

}  // namespace brennic::gui
