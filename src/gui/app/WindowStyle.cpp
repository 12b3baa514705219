/*
 * Puts off reading the two tool bar extension icons until they are needed. WindowStyle answers a
 * request for one with a DeferredStyleIcon, which notes only the style, the icon wanted and the
 * direction. Its drawing and measuring calls go through Icon(), which reads the real icon once and
 * keeps it. Other icons come from QProxyStyle at once.
 */
#include "gui/app/WindowStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>

namespace brennic::gui {

namespace {

// An icon of the base style, asked for on first use and kept.
class DeferredStyleIcon : public QIconEngine {
public:
    DeferredStyleIcon(const WindowStyle* style, QStyle::StandardPixmap which, Qt::LayoutDirection direction)
        : m_style(const_cast<WindowStyle*>(style)), m_which(which), m_direction(direction) {}
    DeferredStyleIcon(const DeferredStyleIcon& other) = default;

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return Icon().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Icon().availableSizes(mode, state);
    }
    // Asking this reads the icon too, so it ends the delay.
    bool isNull() override { return Icon().isNull(); }
    QIconEngine* clone() const override { return new DeferredStyleIcon(*this); }
    QString key() const override { return QStringLiteral("BrennicDeferredStyleIcon"); }

private:
    QIcon& Icon() {
        // A flag of its own, not a test for a null icon: a style that has no such icon is then
        // asked only once.
        if (!m_read) {
            m_read = true;
            QStyleOption option;
            option.direction = m_direction;
            // The base style is asked, since WindowStyle itself would only return another deferred
            // icon. If the window style is gone, the QPointer is null and the application's
            // present style answers.
            const QStyle* style = m_style ? m_style->baseStyle() : QApplication::style();
            m_icon = style->standardIcon(m_which, &option, nullptr);
        }
        return m_icon;
    }

    QPointer<WindowStyle> m_style;
    QStyle::StandardPixmap m_which;
    Qt::LayoutDirection m_direction;
    QIcon m_icon;
    bool m_read = false;
};

}  // namespace

QIcon WindowStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const {
    if (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton) {
        // The direction is settled now, because option and widget are not kept and may be gone
        // when the icon is read.
        const Qt::LayoutDirection direction = option   ? option->direction
                                              : widget ? widget->layoutDirection()
                                                       : QGuiApplication::layoutDirection();
        return QIcon(new DeferredStyleIcon(this, which, direction));
    }
    return QProxyStyle::standardIcon(which, option, widget);
}

void InstallWindowStyle() {
    if (dynamic_cast<WindowStyle*>(QApplication::style())) return;
    // QApplication takes ownership of the style.
    QApplication::setStyle(new WindowStyle);
}

}  // namespace brennic::gui
