#pragma once
// The characteristics dialog: measures the clicked picture as the imaging component loads it
// and shows its name, extension, size in pixels, number of colours, image type and memory
// size. A JPEG is measured as it is decoded, in strips, so a phone's photo of 100 megapixels
// gets its lines without being held whole. Not modal; a further use while it is open refills
// it.

#include "viewer/PictureFile.h"

#include <QDialog>
#include <QStringList>
#include <array>

class QGroupBox;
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
Lines designLines();

} // namespace characteristics

class frmPicOptions : public QDialog {
    Q_OBJECT
public:
    explicit frmPicOptions(QWidget *parent = nullptr);

    // Loads FolderPath followed by picInfo and shows the dialog with its lines.
    void Pic_Options(const QString &folderPath, const QString &picInfo);

    QString frameCaption() const;
    QStringList lines() const;
    const picturefile::Measures &measures() const { return m_measures; }

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void Command1_Click();
    void apply(const characteristics::Lines &lines);

    QGroupBox *m_frame1 = nullptr;
    QString m_caption;  // the frame's caption as written (its title doubles every "&")
    std::array<QLabel *, 6> m_labels{};
    picturefile::Measures m_measures;
};
