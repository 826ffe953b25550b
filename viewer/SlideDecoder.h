#pragma once
// Decodes the slide show's pictures, one ahead: while a slide shows, the next picture is
// decoded on a worker thread, so the window answers every key while a phone's photo takes
// seconds to decode, and the tick that shows it composes at once. One decode runs at a time
// (a 100-megapixel progressive photo keeps its coefficients while it is decoded); a file asked
// for meanwhile follows it, and only the one asked for last. The files are read as the
// thumbnails are (PictureFile): regular files only, JPEG as a stream, within Qt's allocation
// limit. A picture is decoded at its own size when that fits the limit, so it shows pixel for
// pixel without Stretch; a larger one (a phone's 50-megapixel photo) is decoded at the
// smallest of libjpeg-turbo's reduced sizes that still fills the screen.

#include "viewer/WorkerTask.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>

class SlideDecoder : public QObject {
    Q_OBJECT
public:
    // Runs on the worker thread before each of its decodes, given the file.
    using DecodeHook = workertask::Hook;

    explicit SlideDecoder(QObject *parent = nullptr);
    // A decode still running is not waited for: it ends on its own and its picture is dropped.
    ~SlideDecoder() override;

    // The picture of the file, from the one decoded ahead when it is still the same file;
    // null when the file cannot be decoded. Decodes on the calling thread when the file is
    // not decoded yet.
    QImage take(const QString &path);
    // Starts decoding the file on the worker thread, unless it is decoded or being decoded
    // already.
    void prefetch(const QString &path);
    // The file's decode has finished (its picture may be null) for the screen set now, and
    // the file has not changed since.
    bool holds(const QString &path) const;
    // A decode is under way on the worker thread.
    bool decoding() const { return !m_running.path.isEmpty(); }
    // Forgets the decoded picture and the file waiting to be decoded; a decode under way ends
    // on its own and its picture is dropped.
    void clear();
    int decodes() const { return m_decodes; }
    // The screen the slides are shown on; a picture too large to decode whole is fitted to it.
    void setScreen(QSize screen) { m_screen = screen; }
    // Tests hold a decode with it, to act while it runs.
    void setDecodeHook(DecodeHook hook) { m_hook = std::move(hook); }

    // The size to decode a picture of fullSize at on a screen, when the decoded picture may
    // take maxBytes: empty for the full size, else the picture fitted to the screen (the
    // decoder covers it with the smallest reduced size it has).
    static QSize decodeSize(QSize fullSize, QSize screen, qint64 maxBytes);
    // What one slide's picture may take: Qt's allocation limit.
    static qint64 maxSlideBytes();

signals:
    // A decode on the worker thread has finished; holds() tells for which file.
    void decoded();

private:
    struct Stamp {
        QDateTime modified;
        qint64 size = -1;
        bool operator==(const Stamp &) const = default;
    };
    struct Request {
        QString path;
        Stamp stamp;
        QSize screen;
        bool dropped = false;
    };
    static Stamp stampOf(const QString &path);
    static QImage decode(const QString &path, QSize screen);
    void start(const QString &path);
    void finished();

    QString m_path;
    Stamp m_stamp;
    QImage m_image;
    QSize m_screen;
    QSize m_heldScreen;  // the screen m_image was decoded for
    Request m_running;   // the decode on the worker thread; no path when none runs
    QString m_queued;    // the file to decode when the running one ends
    QFutureWatcher<QImage> m_watcher;
    DecodeHook m_hook;
    int m_decodes = 0;
};
