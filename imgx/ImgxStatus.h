#pragma once
// The outcome of an imaging operation: success, or the text of what went wrong. The kit's
// callers skip a failing step and go on, so an error is a value they can test and log, never
// an exception.

#include <QString>

class ImgxStatus {
public:
    static ImgxStatus success() { return ImgxStatus(); }
    static ImgxStatus failure(const QString &error)
    {
        ImgxStatus s;
        s.m_error = error.isEmpty() ? QStringLiteral("Unknown Error") : error;
        return s;
    }

    bool ok() const { return m_error.isEmpty(); }
    explicit operator bool() const { return ok(); }
    const QString &error() const { return m_error; }

private:
    QString m_error;
};
