/*
 * Shared plumbing for the filter members. Result pictures are taken from an effect workspace,
 * either the one passed in or the calling thread's, and a displaced picture is handed back to it,
 * so buffers are reused from frame to frame. commit is replaceCurrent followed by commitInPlace,
 * and commitInPlace only records the undo text and counts the commit.
 */
#include "effects/ImgxKit.h"

#include "imgx/ImageCompose.h"

ImgxKit::ImgxKit(ImgxImage &image, EffectWorkspace *workspace)
    : m_image(image), m_workspace(workspace ? *workspace : EffectWorkspace::forThread())
{
}

void ImgxKit::useWorkingFormat()
{
    QImage &img = current();
    imgx::normaliseFormat(img);
}

void ImgxKit::useOpaqueFormat()
{
    useWorkingFormat();
    QImage &img = current();
    // A picture already in RGB32 needs neither the alpha fill nor the reinterpretation.
    if (img.format() == QImage::Format_RGB32)
        return;
    // Qt would composite on conversion; the colour bytes are to stay as they are.
    for (int y = 0; y < img.height(); ++y) {
        uint8_t *p = img.scanLine(y);
        for (int x = 0; x < img.width(); ++x)
            p[4 * x + kAlphaByte] = 0xFF;
    }
    // reinterpretAsFormat keeps the bytes as they are, so the colour bytes survive and the alpha
    // bytes are the 0xFF just written.
    img.reinterpretAsFormat(QImage::Format_RGB32);
}

QImage ImgxKit::newResult(const QString &memorySource, KitError &error)
{
    const QImage &img = current();
    QImage result = m_workspace.takeImage(img.width(), img.height(), img.format());
    if (result.isNull())
        error = KitError::outOfMemory(memorySource);
    return result;
}

KitError ImgxKit::libraryError(isrc::Status status, const QString &source)
{
    if (status == isrc::Status::Ok)
        return KitError::success();
    // A library status numbered n becomes the code kit::kNoError + n, together with the library's
    // own text.
    return {kit::kNoError + int32_t(status), source, isrc::errorText(status)};
}

void ImgxKit::replaceCurrent(QImage result)
{
    // The old picture is moved out before the new one is set, so the workspace receives it instead
    // of it being freed.
    QImage previous = std::move(current());
    m_image.setImage(std::move(result));
    m_workspace.recycle(std::move(previous));
}

void ImgxKit::commit(QImage result, const QString &undoText, const QString &defaultUndoText)
{
    replaceCurrent(std::move(result));
    commitInPlace(undoText, defaultUndoText);
}

void ImgxKit::commitInPlace(const QString &undoText, const QString &defaultUndoText)
{
    m_lastUndoText = undoText.isEmpty() ? defaultUndoText : undoText;
    ++m_commits;
}
