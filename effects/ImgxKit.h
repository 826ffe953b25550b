#pragma once
// What every filter member shares: the image it works on, the image check, the working
// format, new result pictures and the commit. The owner keeps no undo levels (as the server
// sets it up), so a member converts the current picture in place when it needs another format
// and the undo text only names the last change.

#include "effects/EffectWorkspace.h"
#include "effects/ImgSource.h"
#include "effects/KitError.h"
#include "imgx/ImgxImage.h"

class ImgxKit {
public:
    explicit ImgxKit(ImgxImage &image, EffectWorkspace *workspace = nullptr);

    // The undo text of the last commit and how many commits there were.
    const QString &lastUndoText() const { return m_lastUndoText; }
    int commitCount() const { return m_commits; }

protected:
    bool hasImage() const { return !m_image.isNull(); }
    QImage &current() { return m_image.image(); }

    // Converts the current picture to RGB32, or ARGB32 when it has alpha.
    void useWorkingFormat();
    // Converts it to RGB32, dropping any alpha (its colour bytes stay).
    void useOpaqueFormat();
    // A result picture of the current picture's size and format (contents undefined).
    QImage newResult(const QString &memorySource, KitError &error);
    // The library's error number as a kit error.
    static KitError libraryError(isrc::Status status, const QString &source);

    // Puts a new picture in place of the current one (not yet a commit).
    void replaceCurrent(QImage result);
    void commit(QImage result, const QString &undoText, const QString &defaultUndoText);
    // The current picture was changed in place.
    void commitInPlace(const QString &undoText, const QString &defaultUndoText);

    ImgxImage &m_image;
    EffectWorkspace &m_workspace;

private:
    QString m_lastUndoText;
    int m_commits = 0;
};
