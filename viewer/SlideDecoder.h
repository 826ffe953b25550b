#pragma once
// Decodes the slide show's pictures ahead and keeps them: the show names the slide to show now
// and those one key away to decode, and those a little farther to keep (setWanted); their
// pictures are decoded on worker threads, so the window answers every key while a phone's
// photo takes seconds to decode, and stepping to and fro decodes nothing twice. The decodes
// of the slides one key away run side by side, the slide to show now first. At most one large
// picture decodes at a time (LargeDecodeGate, a 100-megapixel progressive photo keeps its
// coefficients while it is decoded), whatever its format: the others wait for it, the nearest
// slide first, while small ones decode beside it; and the slide the show waits for stops a
// large decode of a slide only decoded ahead. A decode runs on while its slide is still
// wanted, also when it has become one only kept (two keys away, after Pause), and is stopped
// between two of its rows or passes once the slide is no longer wanted at all.
// The kept pictures take at most maxKeptBytes(): the slide to show and the two one key away at
// the most one slide may take, so those three are always kept; the slides two keys away stay
// where they fit besides, the farthest dropped first.
//
// The files are read as the thumbnails are (PictureFile): regular files only, JPEG as a
// stream, within Qt's allocation limit. A picture is decoded at its own size when that fits
// the limit, so it shows pixel for pixel without Stretch; a larger one (a phone's 50-megapixel
// photo) is decoded at the smallest of libjpeg-turbo's reduced sizes that still fills the
// screen.

#include "viewer/LargeDecodeGate.h"
#include "viewer/WorkerTask.h"

#include <QDateTime>
#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class SlideDecoder : public QObject {
    Q_OBJECT
public:
    // Runs on the worker thread before each of its decodes, given the file.
    using DecodeHook = workertask::Hook;

    // A picture of more pixels than this decodes as a large one.
    static constexpr qint64 LargePixels = qint64(4096) * 4096;

    explicit SlideDecoder(QObject *parent = nullptr);
    // Decodes still running are not waited for: they are stopped, and their pictures dropped.
    ~SlideDecoder() override;

    // The files whose pictures to decode ahead and keep (the slide to show now first, then
    // the others by how soon they may be asked for), and those whose pictures may stay kept
    // but are not decoded, nearest first. Pictures of other files are dropped; decodes of
    // files not to decode are stopped.
    void setWanted(const QStringList &decode, const QStringList &alsoKeep = {});
    // The picture of the file, the one kept when the file is unchanged; null when the file
    // cannot be decoded. Decodes on the calling thread when it is not decoded yet. The picture
    // stays kept while its file is wanted.
    QImage take(const QString &path);
    // The show waits for the picture of the slide to show now (a tick or a step found it not
    // decoded): its decode becomes urgent, and a large decode of a slide only decoded ahead
    // makes way for it. Until then it goes first only when the large place comes free, so a
    // decode half done is not thrown away for a slide that is not due yet.
    void hurry(const QString &path);
    // The file's decode has finished (its picture may be null) for the screen set now, the
    // file has not changed since, and its picture is kept.
    bool holds(const QString &path) const;
    // A decode is under way on a worker thread (one stopped but not ended yet included).
    bool decoding() const { return !m_tasks.empty(); }
    // Forgets the kept pictures and the wanted files; decodes under way are stopped.
    void clear();
    // The decodes started, and those of them that were stopped before their end.
    int decodes() const { return m_decodes; }
    int stoppedDecodes() const { return m_stopped; }
    // What the kept pictures take, and the most they may take.
    qint64 keptBytes() const;
    static qint64 maxKeptBytes() { return 3 * maxSlideBytes(); }
    // The screen the slides are shown on; a picture too large to decode whole is fitted to it.
    void setScreen(QSize screen);
    // Tests hold a decode with it, to act while it runs.
    void setDecodeHook(DecodeHook hook) { m_hook = std::move(hook); }

    // The size to decode a picture of fullSize at on a screen, when the decoded picture may
    // take maxBytes: empty for the full size, else the picture fitted to the screen (the
    // decoder covers it with the smallest reduced size it has).
    static QSize decodeSize(QSize fullSize, QSize screen, qint64 maxBytes);
    // What one slide's picture may take: Qt's allocation limit.
    static qint64 maxSlideBytes();

signals:
    // A decode on a worker thread has finished; holds() tells for which file.
    void decoded();

private:
    using Ticket = LargeDecodeGate::Ticket;
    struct Stamp {
        QDateTime modified;
        qint64 size = -1;
        bool operator==(const Stamp &) const = default;
    };
    struct Kept {
        QString path;
        Stamp stamp;
        QSize screen;  // the screen it was decoded for
        QImage image;
    };
    struct Result {
        QImage image;
        bool stopped = false;
    };
    struct Task {
        QString path;
        Stamp stamp;
        QSize screen;
        std::shared_ptr<Ticket> ticket;
        QFutureWatcher<Result> *watcher = nullptr;  // a child of the decoder
    };

    static Stamp stampOf(const QString &path);
    // The picture kept for the file as it is now, on the screen set now; null when none.
    const Kept *findKept(const QString &path) const;
    static Result decode(const QString &path, QSize screen, const std::shared_ptr<Ticket> &ticket);
    // Stops the decodes no longer wanted and starts those now due.
    void schedule();
    void start(const QString &path, qsizetype rank);
    void finished(QFutureWatcher<Result> *watcher);
    void keep(Kept kept);
    // The file's place among the wanted ones; past the end when it is not wanted.
    qsizetype rank(const QString &path) const;
    bool decodingFor(const QString &path) const;

    QStringList m_wanted;        // to decode, then also to keep
    qsizetype m_toDecode = 0;    // how many of m_wanted to decode
    QStringList m_noRoom;        // decoded, and dropped to keep within the bound
    QString m_waitedFor;         // the slide to show, while the show waits for it
    std::vector<Kept> m_kept;
    std::vector<Task> m_tasks;
    QSize m_screen;
    DecodeHook m_hook;
    int m_decodes = 0;
    int m_stopped = 0;
};
