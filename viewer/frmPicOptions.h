#pragma once
// The characteristics dialog: measures the clicked picture as the imaging component loads it
// and shows its name, extension, size in pixels, number of colours, image type and memory
// size. A JPEG is measured as it is decoded, in strips, so a phone's photo of 100 megapixels
// gets its lines without being held whole. The picture is measured on a worker thread: the
// dialog shows at once with the name lines, and the measured lines follow when the measure
// ends, so that its keys and its close act while a phone's photo takes seconds. Not modal; a
// further use while it is open refills it.

#include "viewer/PictureFile.h"
#include "viewer/WorkerTask.h"

#include <QDialog>
#include <QFutureWatcher>
#include <QStringList>
#include <array>

class CaptionFrame;
class QLabel;

namespace characteristics {

// The line of an image type, or empty for a value outside the table.
QString imageTypeLine(int imageType);

// The six lines in label order (name, extension, size, colours, type, memory) and the caption,
// starting from the lines shown before (design captions or the last picture's): a type the
// table does not know leaves its line as it was. For a file that could not be read as a
// picture, the line after the name and extension says so and the other lines are empty.
struct Lines {
    QString caption;
    std::array<QString, 6> labels;
};
Lines describe(const QString &fileName, const picturefile::Measures &picture, const Lines &before);
// The lines while the picture is being measured: the caption, name and extension as describe
// gives them, the measured lines empty.
Lines named(const QString &fileName, const Lines &before);
Lines designLines();

} // namespace characteristics

class frmPicOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmPicOptions(QWidget *parent = nullptr);

    // A measure still running is not waited for: it ends on its own and its result is dropped.
    ~frmPicOptions() override;

    // Shows the dialog at once with the name lines of FolderPath followed by picInfo, and
    // measures the picture on a worker thread; its lines follow when the measure ends. One
    // measure runs at a time (a progressive photo keeps its coefficients while it is decoded):
    // a picture asked for meanwhile follows it, and only the one asked for last.
    void Pic_Options(const QString &folderPath, const QString &picInfo);

    QString frameCaption() const;
    QStringList lines() const;
    // The last picture's measures, once they have come.
    const picturefile::Measures &measures() const { return m_measures; }
    // A picture asked for has not got its lines yet.
    bool measuring() const { return !m_wanted.isEmpty(); }
    // Tests hold a measure with it, to act while it runs.
    void setMeasureHook(workertask::Hook hook) { m_hook = std::move(hook); }

signals:
    // The measured lines of the picture asked for last are shown.
    void measured();

protected:
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;

private:
    void Command1_Click();
    // Settled lines are the ones a further use starts from.
    void apply(const characteristics::Lines &lines, bool settled = true);
    void start(const QString &path);
    void finished();
    // Forgets the picture asked for: a measure under way ends on its own, its result dropped.
    void drop();

    CaptionFrame *m_frame1 = nullptr;
    std::array<QLabel *, 6> m_labels{};
    characteristics::Lines m_settled;  // the lines shown last, measured or the design captions
    QString m_wanted;    // the file whose lines are awaited; empty when none
    QString m_wantedName;  // its name as asked for
    QString m_running;   // the file measured on the worker thread; empty when none runs
    QFutureWatcher<picturefile::Measures> m_watcher;
    workertask::Hook m_hook;
    picturefile::Measures m_measures;
};
