#pragma once
// Makes the thumbnails of a list of files on worker threads and hands them out in the list's
// order. Only a few pictures are in flight at a time (twice the threads), so memory follows
// the pictures being decoded and never the size of the folder; a result waits, at 100 x 75,
// until the window takes it. The window takes one result per turn of its event loop, as the
// load always showed them.

#include "viewer/Thumbnails.h"

#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <memory>
#include <optional>

class ThumbnailLoader : public QObject {
    Q_OBJECT
public:
    explicit ThumbnailLoader(QObject *parent = nullptr);
    // Waits for the pictures still being decoded; nothing new starts.
    ~ThumbnailLoader() override;

    // Starts on a new list (full paths); a running one is cancelled first.
    void start(const QStringList &paths);
    // Drops what is queued and forgets what is done; pictures already being decoded finish
    // on their own and are thrown away.
    void cancel();
    // The next thumbnail in the list's order, when it is ready.
    std::optional<ThumbnailResult> takeNext();
    bool nextReady() const;
    int threadCount() const { return m_pool.maxThreadCount(); }

signals:
    // A thumbnail is ready (maybe not the next one in order).
    void resultReady();

private:
    struct Shared;
    void submitMore();

    QThreadPool m_pool;
    std::shared_ptr<Shared> m_shared;
    QStringList m_paths;
    int m_nextToSubmit = 0;
    int m_nextToTake = 0;
};
