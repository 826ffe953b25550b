#pragma once
// The stored values: what Webcam.ini holds, as the rest of the program reads it. Capture, server
// and publishing code read these and never a control. `LoadSettings` fills them; the overlay's
// edited twins (names ending in Edit) are what the overlay page and the preview change, and
// `SaveSettings` writes them. The language name and the knob angles live in AppState, the
// wizard's colour-format flags in AppState::flags.

#include "effects/EffectDef.h"

#include <QString>
#include <array>

struct SettingsMirror {
    // [Options], server block
    int ServerPort = 0;
    int FirstIpIndex = 0;
    int UseSecondIp = 0;
    int ManualSecondIp = 0;
    QString SecondIp;
    int SavePicture = 0;
    QString SavePath;
    int DeletePicture = 0;
    int PictureCount = 0;
    int Movement = 0;
    int MovementPerCent = 0;
    int MovementSound = 0;
    int HighPerfCam = 0;
    int PicBufferCount = 0;
    int MaxCaptureInterval = 0;
    int MinCaptureInterval = 0;
    int Autostart = 0;
    int Ministart = 0;
    int OptionPass = 0;
    QString OptionPassword;
    int MaxPass = 0;
    QString MaxPassword;
    int SpeakerIndex = 0;
    int SpeechOn = 0;
    int UserSound = 0;
    int UserTracker = 0;
    int PicLimit = 0;
    int PicLimitCount = 0;
    int KeepConnection = 0;
    int Reconnection = 0;
    QString RasConnection;
    int ShowMessages = 0;

    // [Options], camera block
    int CamDriverIndex = 0;
    int Framerate = 0;
    int Preview = 0;
    int StretchPreview = 0;
    int AutoCenter = 0;

    // [Highend], the listing script
    QString ListingUser;
    QString ListingPass;
    QString ListingEmail;
    QString ListingName;
    QString ListingDesc;
    QString ListingOffPic;
    QString ListingHomepage;
    int ListingPromote = 0;
    int ListingAdult = 0;
    int ListingActive = 0;
    int ListingRulesAccepted = 0;

    // [Standard], the FTP script, and [Fast]
    QString FtpServer;
    QString FtpPath;
    QString FtpUser;
    QString FtpPass;
    QString StandardOffPic;
    QString StandardHtmlFile;
    int StandardActive = 0;
    int FastActive = 0;
    QString FastHtmlFile;

    // [Overlay]: saved values and their edited twins
    int TextOverlayOn = 0;
    QString OverlayText;
    int TextTop = 0, TextTopEdit = 0;
    int TextLeft = 0, TextLeftEdit = 0;
    int TextSize = 0;
    int TextLineHeight = 0;
    QString TextFace;
    std::array<int, 3> FontEffect{};
    std::array<int, 3> FontEffectEdit{};
    int TextAlpha = 0, TextAlphaEdit = 0;
    int TextAntialias = 0, TextAntialiasEdit = 0;
    int PicOverlayOn = 0;
    QString OverlayPicture;
    int TransColor = 0, TransColorEdit = 0;
    int PicTop = 0, PicTopEdit = 0;
    int PicLeft = 0, PicLeftEdit = 0;
    int PicTransOn = 0;
    int PicOpacityOn = 0;
    int PicOpacity = 0;
    std::array<int, 4> PicAlphaFlags{};
    int AlphaColor = 0, AlphaColorEdit = 0;
    int FontColor = 0, FontColorEdit = 0;
    int FontBackColor = 0, FontBackColorEdit = 0;
    int FontBackOn = 0, FontBackOnEdit = 0;

    // [OV]: the effects as saved (the live frame) and as edited (the preview), 1-based.
    int EffectCount = 0;
    EffectTableType EffectTable;
    EffectTableType EffectTableEdit;
};
