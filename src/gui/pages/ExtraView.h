#pragma once

// Page 10: the extra settings. No toolbar command leads here unless View > Advanced
// Pages is on.

#include "gui/pages/PageView.h"

namespace brennic::gui {

class CExtraView : public CPageView {
    Q_OBJECT
public:
    explicit CExtraView(const PageContext& context, QWidget* parent = nullptr);
};

}  // namespace brennic::gui
