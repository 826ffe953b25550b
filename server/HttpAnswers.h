#pragma once
// The fixed answers of the picture server, byte for byte. Header lines are ASCII ended by
// CR LF; bodies follow the empty line unchanged. None carries a Date: the connection sends
// the present one after the status line of each answer (HttpDate), so a stored answer stays
// as it is.

#include <QByteArray>
#include <QDateTime>

namespace HttpAnswers {

// "Sun, 06 Nov 1994 08:49:37 GMT": the time in UTC with English names, as HTTP requires.
QByteArray rfc1123Date(const QDateTime &time);

// The picture answer: status, length, keep-alive, type, Last-Modified, ETag, server, then
// the JPEG.
QByteArray pictureAnswer(const QByteArray &jpeg, const QDateTime &time);

// The picture's entity tag, quoted: a 64-bit hash of its bytes, so that two answers carry the
// same tag exactly when they carry the same picture, also across a restart.
QByteArray pictureETag(QByteArrayView jpeg);

// 304 without a body, so that a keep-alive client reads the next answer from the right byte;
// with the picture's entity tag when one is given.
QByteArray notModifiedAnswer(const QByteArray &etag = {});

// The value of the header `name` (matched without regard to case) in a stored answer, trimmed;
// empty when the header block has no such line.
QByteArray headerValue(QByteArrayView answer, QByteArrayView name);

// 200 with the file's bytes exactly.
QByteArray fileAnswer(const QByteArray &body, const QByteArray &contentType);

// 404 with an empty body.
QByteArray notFoundAnswer();

// 400 with an empty body; the connection is closed after it.
QByteArray badRequestAnswer();

// The answer to a request the parser refused (400, 414, 417, 431, 501 or 505; any other code
// reads as 400), with an empty body; the connection is closed after it.
QByteArray refusalAnswer(int code);

// The interim answer that lets a client waiting for leave send its request body.
QByteArray continueAnswer();

// The answer with exactly one Connection header, saying value ("close" or "keep-alive"): an
// existing one is rewritten, else one is added. An answer that says so already is returned
// as it is, without a copy.
QByteArray withConnection(const QByteArray &answer, QByteArrayView value);

// 408 with an empty body: a request did not arrive in time; the connection is closed after it.
QByteArray requestTimeoutAnswer();

// 503 with an empty body for a picture request while no picture is stored yet; the client
// may ask again in a second on the same connection.
QByteArray noPictureAnswer();

// 503 with an empty body for a viewer beyond the viewer limit; the connection is closed after it.
QByteArray viewerLimitAnswer();

} // namespace HttpAnswers
