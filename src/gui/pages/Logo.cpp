/*
 * Paints the logo and the application icon from code, with one routine, PaintMark, drawing the
 * square mark for both. LogoPixmap() sets the mark beside two lines of text, and LogoLabel calls
 * it on each paint. The icon goes through MarkIconEngine, which paints the mark at the size asked
 * for and keeps the resulting pixmaps. Measures are fractions of the given size, so the
 * proportions hold at different scales.
 */
#include "gui/pages/Logo.h"

#include <QFontMetricsF>
#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <map>

namespace brennic::gui {

namespace {

// A gauge post standing in three waves: water level and weather, which is what the
// loggers measure.
void PaintMark(QPainter& p, const QRectF& r) {
    // PaintMark changes the painter's pen and brush and does not restore them; callers save the
    // state or set their own pen afterwards.
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(0x2b, 0x6c, 0xb0));
    sky.setColorAt(1, QColor(0x12, 0x3e, 0x6b));
    p.setPen(Qt::NoPen);
    p.setBrush(sky);
    p.drawRoundedRect(r, r.width() * 0.16, r.width() * 0.16);

    const qreal w = r.width(), h = r.height();
    p.setBrush(QColor(0xf2, 0xc1, 0x4e));
    QRectF post(r.left() + w * 0.44, r.top() + h * 0.16, w * 0.12, h * 0.56);
    p.drawRect(post);
    // The pen never gets thinner than one unit: at a width of 16 the factor gives 0.32, which
    // would all but vanish.
    p.setPen(QPen(QColor(0x12, 0x3e, 0x6b), qMax<qreal>(1.0, w * 0.02)));
    for (int i = 1; i < 5; ++i) {
        // Four marks at the inner fifths of the post, leaving its two ends free.
        qreal y = post.top() + post.height() * i / 5.0;
        p.drawLine(QPointF(post.left(), y), QPointF(post.left() + post.width() * 0.6, y));
    }
    for (int wave = 0; wave < 3; ++wave) {
        // The baselines lie at 0.62, 0.72 and 0.82 of the height. The post ends at 0.72, so the
        // waves, drawn after it, cross its foot.
        qreal y = r.top() + h * (0.62 + 0.1 * wave);
        QPainterPath path(QPointF(r.left() + w * 0.1, y));
        for (int k = 0; k < 4; ++k) {
            qreal x0 = r.left() + w * (0.1 + 0.2 * k);
            // Each segment rises first, then dips. It leaves and arrives in the same direction, so
            // the four segments join without a kink.
            path.cubicTo(QPointF(x0 + w * 0.05, y - h * 0.06), QPointF(x0 + w * 0.15, y + h * 0.06),
                         QPointF(x0 + w * 0.2, y));
        }
        // Opacity falls from 230 to 180 to 130, so the lower waves look fainter.
        p.setPen(QPen(QColor(255, 255, 255, 230 - wave * 50), qMax<qreal>(1.0, w * 0.05), Qt::SolidLine,
                      Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}

// Square sizes the icon offers. A window system that shows the icon asks for the sizes it
// uses; each is painted on the first request and kept.
constexpr int kIconSides[] = {16, 24, 32, 48, 64, 128, 256};

class MarkIconEngine : public QIconEngine {
public:
    MarkIconEngine() = default;
    MarkIconEngine(const MarkIconEngine& other) : QIconEngine(other), m_painted(other.m_painted) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const int side = std::min(rect.width(), rect.height());
        // Centres the square in the rectangle: in one of 40 by 24 the side is 24 and the mark
        // starts 8 from the left.
        PaintMark(*painter, QRectF(rect.x() + (rect.width() - side) / 2.0, rect.y() + (rect.height() - side) / 2.0,
                                   side, side));
        painter->restore();
    }

    // The side alone serves as the cache key because paint() ignores mode and state. A request
    // that is not square gets a square pixmap of the shorter side, the same size actualSize()
    // reports.
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        const int side = std::min(size.width(), size.height());
        if (side <= 0) return {};
        auto found = m_painted.find(side);
        if (found == m_painted.end()) {
            QPixmap square(side, side);
            square.fill(Qt::transparent);
            QPainter p(&square);
            paint(&p, QRect(0, 0, side, side), mode, state);
            p.end();
            found = m_painted.emplace(side, square).first;
        }
        return found->second;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (int side : kIconSides) sizes.append(QSize(side, side));
        return sizes;
    }

    // The copy takes the painted pixmaps along; QPixmap shares its data implicitly, so this is
    // cheap.
    QIconEngine* clone() const override { return new MarkIconEngine(*this); }
    QString key() const override { return QStringLiteral("BrennicMark"); }

private:
    std::map<int, QPixmap> m_painted;
};

}  // namespace

QPixmap LogoPixmap(QSize size, qreal devicePixelRatio) {
    // The pixmap holds device pixels, 300 by 108 for a 200 by 72 logo at ratio 1.5. With the ratio
    // set before painting starts, the drawing below works in device-independent units.
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = size.height();
    PaintMark(p, QRectF(0, 0, h, h));
    QFont font = p.font();
    font.setBold(true);
    const qreal textWidth = size.width() - h * 1.2;
    int pixels = qRound(h * 0.36);
    font.setPixelSize(pixels);
    // Shrinks the name a pixel at a time until it fits, stopping at 6. For 200 by 72 it starts at
    // 26 and has 113.6 units of room.
    while (pixels > 6 && QFontMetricsF(font).horizontalAdvance(QStringLiteral("BRENNIC")) > textWidth)
        font.setPixelSize(--pixels);
    p.setFont(font);
    p.setPen(QColor(0x12, 0x3e, 0x6b));
    QRectF textRect(h * 1.15, 0, size.width() - h * 1.15, h * 0.62);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("BRENNIC"));
    font.setBold(false);
    font.setPixelSize(qRound(h * 0.2));
    p.setFont(font);
    p.setPen(QColor(0x4a, 0x5a, 0x6a));
    p.drawText(QRectF(h * 1.15, h * 0.64, size.width() - h * 1.15, h * 0.36), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("data loggers"));
    return pixmap;
}

// The QIcon takes ownership of the engine.
QIcon AppIcon() { return QIcon(new MarkIconEngine); }

LogoLabel::LogoLabel(QWidget* parent) : QLabel(parent) {
    setMinimumSize(sizeHint());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Does not call QLabel's own painting, so a text or pixmap set on the label would not appear.
// Asking for the ratio on each paint keeps the logo sharp after a move to another screen.
void LogoLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, LogoPixmap(size(), devicePixelRatioF()));
}

}  // namespace brennic::gui
