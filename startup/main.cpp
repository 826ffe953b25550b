// J9_Server: the webcam server program. This file is the one wiring point of the program.
#include "common/AppPaths.h"
#include "common/AppState.h"
#include "common/Registry.h"
#include "platform/Autostart.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication a(argc, argv);
    QApplication::setApplicationName(QStringLiteral("J9_Server"));

    const QString exeDir = QCoreApplication::applicationDirPath();
    const AppPaths::Resolution where = AppPaths::resolve(exeDir, AppPaths::defaultShareDirs(exeDir));
    if (!where.error.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("J9 Server"), where.error);
        return 1;
    }
    AppState &state = app();
    state.setAppPath(where.appPath);
    state.CommandLine = QCoreApplication::arguments().mid(1).join(u' ');

    XdgAutostart autostart;
    Registry::setAutostartEntry(&autostart);

    QMainWindow w;
    w.setWindowTitle(QStringLiteral("J9 Server"));
    w.setCentralWidget(new QLabel(QStringLiteral("J9 Server\n") + state.AppPath));
    w.resize(640, 480);
    w.show();
    return a.exec();
}
