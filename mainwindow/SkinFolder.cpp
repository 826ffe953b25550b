/*
 * Builds the skin folder path from the program path, or returns an empty string when the program
 * path is empty.
 */
#include "mainwindow/SkinFolder.h"

#include "common/AppState.h"

QString programSkinFolder()
{
    return app().AppPath.isEmpty() ? QString() : app().AppPath + QStringLiteral("/Bitmaps");
}
