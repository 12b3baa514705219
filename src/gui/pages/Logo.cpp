#include "pages/Logo.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace brennic::gui {

namespace {

// A gauge post standing in three waves: water level and weather, which is what the
// loggers measure.
void PaintMark(QPainter& p, const QRectF& r) {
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
    p.setPen(QPen(QColor(0x12, 0x3e, 0x6b), qMax<qreal>(1.0, w * 0.02)));
    for (int i = 1; i < 5; ++i) {
        qreal y = post.top() + post.height() * i / 5.0;
        p.drawLine(QPointF(post.left(), y), QPointF(post.left() + post.width() * 0.6, y));
    }
    for (int wave = 0; wave < 3; ++wave) {
        qreal y = r.top() + h * (0.62 + 0.1 * wave);
        QPainterPath path(QPointF(r.left() + w * 0.1, y));
        for (int k = 0; k < 4; ++k) {
            qreal x0 = r.left() + w * (0.1 + 0.2 * k);
            path.cubicTo(QPointF(x0 + w * 0.05, y - h * 0.06), QPointF(x0 + w * 0.15, y + h * 0.06),
                         QPointF(x0 + w * 0.2, y));
        }
        p.setPen(QPen(QColor(255, 255, 255, 230 - wave * 50), qMax<qreal>(1.0, w * 0.05), Qt::SolidLine,
                      Qt::RoundCap));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}

}  // namespace

QPixmap LogoPixmap(QSize size, qreal devicePixelRatio) {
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

QIcon AppIcon() {
    QIcon icon;
    for (int side : {16, 24, 32, 48, 64, 128, 256}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter p(&pixmap);
        p.setRenderHint(QPainter::Antialiasing);
        PaintMark(p, QRectF(0, 0, side, side));
        p.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

LogoLabel::LogoLabel(QWidget* parent) : QLabel(parent) {
    setMinimumSize(sizeHint());
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LogoLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawPixmap(0, 0, LogoPixmap(size(), devicePixelRatioF()));
}

}  // namespace brennic::gui
