#pragma once
// The texts the program shows beyond those of the option pages (the event log's title, the
// captions of the skin's buttons and the headings on its background, the capture source
// dialog): section [Program] of the language file, like every other text. The skin pictures
// carry no words, so these are the only source of what the buttons say. A language file
// without them gives the English text rather than an empty caption.

#include <QString>

namespace ProgramTexts {
QString eventLogTitle();
QString cameraCaption();
QString optionsCaption();
QString sourceInputLabel();
QString userLogCaption();
QString wizardCaption();
QString monitorHeading();
QString viewersHeading();
QString qualityKnobCaption();
QString viewersKnobCaption();
QString tagline();
QString picsPerSecondUnit();
// What a password box shows while it stands for a stored password.
QString unchangedPassword();
// The caption under the icon of option menu item 0 to 4: the frame caption of its page
// ([pic_menue] "framemenuecaption0" to 4) without the blanks that pad it in the frame.
QString menuItemCaption(int item);
} // namespace ProgramTexts
