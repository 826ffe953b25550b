// Imagoria: the picture viewer program. The whole command line names the folder to show.
#include "viewer/PictureFolder.h"
#include "viewer/PictureView.h"
#include "viewer/SingleInstance.h"
#include "viewer/ViewerPrompts.h"
#include "viewer/ViewerTexts.h"

#include "common/AppState.h"
#include "common/QtTranslations.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication a(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Imagoria"));

    // The language the server is set to, from the server's program folder, for the viewer's
    // own texts and for Qt's (the buttons of its question boxes).
    viewertexts::load();
    QtTranslations qtTexts;
    if (!qtTexts.apply(viewertexts::qtLocale()))
        qWarning("Imagoria: Qt's translations for \"%s\" are not installed (%s): its buttons stay English.",
                 qPrintable(viewertexts::qtLocale()), qPrintable(QtTranslations::catalogueFolder()));

    SingleInstance instance;
    if (!instance.isFirst()) {
        QMessageBox::information(nullptr, QStringLiteral("Imagoria"), SingleInstance::attentionText());
        return 0;
    }

    ViewerPrompts prompts;
    app().setPrompts(&prompts);
    ViewerServices services;
    services.wheelLinesPerNotch = QApplication::wheelScrollLines();
    const QString folder = picturefolder::folderFromArguments(QApplication::arguments().mid(1));
    PictureView view(folder, services);
    prompts.setOwner(&view);
    // For the benchmark (bench_imagoria): end as soon as the first load has finished.
    if (qEnvironmentVariableIsSet("IMAGORIA_QUIT_AFTER_LOAD"))
        QObject::connect(&view, &PictureView::loadEnded, &a, &QApplication::quit, Qt::QueuedConnection);
    view.show();
    const int rc = a.exec();
    app().setPrompts(nullptr);
    return rc;
}
