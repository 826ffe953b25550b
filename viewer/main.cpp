// Imagoria: the picture viewer program.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication a(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Imagoria"));
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Imagoria"));
    w.setCentralWidget(new QLabel(QStringLiteral("Imagoria")));
    w.resize(800, 600);
    w.show();
    return a.exec();
}
