#pragma once

// Page 9: the logger's measurement lines as they arrive, newest first.

#include "pages/PageView.h"

namespace brennic::gui {

class CLiveView : public CPageView {
    Q_OBJECT
public:
    explicit CLiveView(const PageContext& context, QWidget* parent = nullptr);
};

}  // namespace brennic::gui
