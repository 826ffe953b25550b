// The listing service's rules as the rules box shows them.

#include "publish/ListingPage.h"

#include <QStringList>

// Builds both lists once, on the first call, and joins the list for the chosen language on each
// call; a false flag always gives English.
QString ListingPage::rulesText(bool german)
{
    // One entry per line, and each QString() becomes an empty line. The English text lists eight
    // rules, with an empty line after its heading.
    static const QStringList english{
        QStringLiteral("The Listing on Corvala "),
        QString(),
        QStringLiteral("The Highend-Script and the listing on Corvala is a free service."),
        QStringLiteral("We take over therefore no guarantees or warranties for the use and/or"),
        QStringLiteral("serviceability of this service."),
        QString(),
        QStringLiteral("For the Listing on Corvala are following Rules:"),
        QString(),
        QStringLiteral("1.) Your WebcamSite must a Webcam contained."),
        QStringLiteral("2.) The Webcam must be free of charge for visitors accessible."),
        QStringLiteral("3.) Webcams with erotic contents be listed only in the Adult area."),
        QStringLiteral("4.) Protected Webcams (Agecheck) be listed only in the Adult area."),
        QStringLiteral("5.) Webcamsites with excessive Adult advertisement be listed only in the Adult area."),
        QStringLiteral("6.) Linklists and advertising sites are removed."),
        QStringLiteral("7.) We remove webcam-fakes."),
        QStringLiteral("8.) Erotic/Pornografic Webcams/Websites will be listed only in the Adult area."),
        QString(),
        QStringLiteral("Please consider these rules."),
    };
    // The German text has its own line breaks, nine rules and no empty line between its heading
    // and the first rule, so the two lists differ in length and line for line.
    static const QStringList deutsch{
        QStringLiteral("Das Listing auf Corvala "),
        QString(),
        QStringLiteral("Das Highend-Script und das Listing auf Corvala"),
        QStringLiteral("ist ein kostenloser Service."),
        QStringLiteral("Wir uebernehmen daher keinerlei Gewaehrleistungen oder Garantien"),
        QStringLiteral("fuer die Nutzung bzw. Nutzbarkeit dieses Dienstes."),
        QString(),
        QStringLiteral("Es gelten folgende Regeln:"),
        QStringLiteral("1.) Ihre Webcamsite muss eine Webcam enthalten."),
        QStringLiteral("2.) Die Webcam muss kostenlos fuer Besucher zugaenglich sein."),
        QStringLiteral("3.) Ein WebcamBild muss verfuegbar sein auch wenn der User Offline ist.(Offlinebild)"),
        QStringLiteral("4.) Webcamseiten mit AdultContent werden nur im geschuetzen Adultbereich gelistet."),
        QStringLiteral("5.) Geschuetze Webcams (Alterscheck) werden bei uns auch nur im Adultbereich gelistet."),
        QStringLiteral("6.) Seiten mit Popups zu Adult-Seiten werden nur im Adultbereich gelistet."),
        QStringLiteral("7.) Linklisten und eindeutige Werbeseiten werden nicht gelistet."),
        QStringLiteral("8.) Webcam-Fakes (webcams die keine sind) werden nicht gelistet."),
        QStringLiteral("9.) Erotische/Pornografische Webcams/Webseiten sind im geschuetzen P18 Bereich zu listen !!!"),
        QString(),
        QStringLiteral("Bitte beachten Sie umbedingt diese Regeln."),
    };
    // CR LF goes only between entries, so no break follows the last line: ["a", "", "b"] gives
    // "a\r\n\r\nb".
    return (german ? deutsch : english).join(QStringLiteral("\r\n"));
}
