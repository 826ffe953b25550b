#pragma once
// The texts the program shows beyond those of the option pages (the event log's title, the
// captions of the camera and options buttons when their skin pictures are missing, the capture
// source dialog): section [Program] of the language file, like every other text. A language
// file without them gives the English text rather than an empty caption.

#include <QString>

namespace ProgramTexts {
QString eventLogTitle();
QString cameraCaption();
QString optionsCaption();
QString sourceInputLabel();
} // namespace ProgramTexts
