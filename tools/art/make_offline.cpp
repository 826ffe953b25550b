// Draws data/htdocs/offline.jpg, the picture viewers see while the camera is off line, and
// data/Overlay/Overlay.jpg, the default overlay picture.
// Build and run: see tools/art/make_offline.sh.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

// The default overlay picture: a small badge that the overlay page offers until the user
// chooses a picture of his own.
static bool drawOverlay(const QString &out)
{
    QImage img(96, 32, QImage::Format_RGB32);
    img.fill(QColor(0x1e, 0x25, 0x30));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5f, 0xd3, 0xc6));
    p.drawEllipse(QRectF(8, 8, 16, 16));
    p.setBrush(QColor(0x1e, 0x25, 0x30));
    p.drawEllipse(QRectF(12, 12, 8, 8));
    p.setPen(QColor(0xe6, 0xeb, 0xf2));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(15);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(30, 0, 66, 32), Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("J9 Cam"));
    p.end();
    return img.save(out, "JPG", 92);
}

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc > 2 && !drawOverlay(QString::fromLocal8Bit(argv[2])))
        return 1;
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("offline.jpg");
    QImage img(320, 240, QImage::Format_RGB32);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 240);
    g.setColorAt(0, QColor(0x2a, 0x33, 0x40));
    g.setColorAt(1, QColor(0x14, 0x1a, 0x22));
    p.fillRect(img.rect(), g);
    // A camera with a slash through it.
    p.setPen(QPen(QColor(0x5f, 0xd3, 0xc6), 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(110, 70, 80, 56), 10, 10);
    p.drawPolygon(QPolygonF({QPointF(190, 90), QPointF(215, 76), QPointF(215, 120), QPointF(190, 106)}));
    p.setPen(QPen(QColor(0xe0, 0x6c, 0x6c), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(100, 140), QPointF(225, 60));
    p.setPen(QColor(0xe6, 0xeb, 0xf2));
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPixelSize(20);
    p.setFont(f);
    p.drawText(QRect(0, 160, 320, 30), Qt::AlignCenter, QStringLiteral("Camera off line"));
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(QColor(0x9f, 0xb0, 0xc3));
    p.drawText(QRect(0, 190, 320, 24), Qt::AlignCenter, QStringLiteral("Please come back later"));
    p.end();
    return img.save(out, "JPG", 90) ? 0 : 1;
}
