#pragma once
// Whole-word search, used to find names in system texts. A word boundary is any character that
// is not a letter with case: digits, blanks, punctuation and the underscore all bound a word.

#include <QString>

// 1-based position of the first occurrence of word in text, compared without regard to case,
// that stands as a whole word; 0 when there is none or word is empty. Overlapping occurrences
// are not considered.
int InStrWord(const QString &text, const QString &word);
// False for the empty text, for "ß" and for letters whose upper and lower case differ.
bool IsWordBoundary(const QString &c);
