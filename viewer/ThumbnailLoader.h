#pragma once
// Makes the thumbnails of a list of files on worker threads and hands them out in the list's
// order. Only a few pictures are in flight at a time (eight per thread), so memory follows
// the pictures being decoded and never the size of the folder; a result waits, at 100 x 75
// (30 KB), until the window takes it, and the threads decode on while the window paints. The window takes the results in order, a few per turn of its event
// loop.

#include "viewer/Thumbnails.h"

#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <functional>
#include <memory>
#include <optional>

class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    using Maker = std::function<ThumbnailResult(const QString &path)>;

    explicit ThumbnailLoader(QObject *parent = nullptr);
    // Waits for the pictures still being decoded; nothing new starts.
    ~ThumbnailLoader() override;

    // Starts on a new list (full paths); a running one is cancelled first, unless it works on
    // the same list and nothing has been taken from it yet: then it goes on.
    void start(const QStringList &paths);
    // Drops what is queued and forgets what is done; pictures already being decoded finish
    // on their own and are thrown away.
    void cancel();
    // The next thumbnail in the list's order, when it is ready.
    std::optional<ThumbnailResult> takeNext();
    bool nextReady() const;
    int threadCount() const { return m_pool.maxThreadCount(); }
    // What makes one thumbnail; ThumbnailMaker::make unless set. Takes effect at the next start.
    void setMaker(Maker maker) { m_maker = std::move(maker); }

signals:
    // A thumbnail is ready (maybe not the next one in order).
    void resultReady();

private:
    static constexpr int ResultsAhead = 8;  // per thread
    struct Shared;
    void submitMore();

    QThreadPool m_pool;
    Maker m_maker = &ThumbnailMaker::make;
    std::shared_ptr<Shared> m_shared;
    QStringList m_paths;
    int m_nextToSubmit = 0;
    int m_nextToTake = 0;
};
