#pragma once
// Copying a file over another. The copy goes to a temporary file beside the target and is
// renamed over it only when complete, so the target is never removed before its new bytes
// exist: a failed copy leaves the old target as it was, and a copy of a file onto itself
// (the same path, or another path to the same file) changes nothing.

#include <QString>

// True when `to` holds the bytes of `from` afterwards. False, with `to` untouched, when the
// source is not a readable file or the target cannot be written.
bool copyFileOver(const QString &from, const QString &to);
