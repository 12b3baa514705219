#pragma once

// Page 5: the logged outputs OUT1..OUT32 and the polynomials P1..P16.

#include "pages/PageView.h"

namespace brennic::gui {

class COutputView : public CPageView {
    Q_OBJECT
public:
    explicit COutputView(const PageContext& context, QWidget* parent = nullptr);
};

}  // namespace brennic::gui
