#pragma once
// The language of the user interface: the list of language folders, the loading of the current
// language file into the texts, the captions and the effect tables, and the slider captions.

#include "effects/EffectDef.h"

#include <QString>
#include <QStringList>

// Fills `Combo_Sprache` with the entries of AppPath/Language, sorted without regard to case
// (the file system's order means nothing here); entries starting with "." are skipped.
void ListLanguages();
// Reads AppPath/Language/<LanguageName>/language.ini into the texts, captions and both effect
// tables; the stored effect values come from section [OV] of Webcam.ini.
void LoadLanguage();
// Rewrites the captions of the four slider labels in the current language.
void UpdateSliderCaptions();

namespace Language {
// A language name is one folder name: no path separators, no "..", not empty.
bool isSafeName(const QString &name);
// The language file of a name; empty when the name is not safe.
QString filePath(const QString &appPath, const QString &name);
// Builds the saved effect table from a language file and the stored values of a settings file.
EffectTableType buildEffectTable(const QString &languageFile, const QString &iniFile, int *effectCount);
} // namespace Language
