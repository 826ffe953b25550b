#pragma once
// The stored settings the picture server reads, filled by the program from the settings
// mirror whenever the settings are loaded. The viewer limit and the JPEG quality follow the
// knobs and live in AppState.

#include <QString>

struct ServerSettings {
    int PicBufferCount = 5;          // "maxpicbuffer": highest slot index
    int MinCaptureInterval = 100;    // "minpicbuffer", ms
    int MaxCaptureInterval = 2000;   // "maxbufferspeed", ms
    int HighPerfCam = 0;             // "highperfcam": capture on demand instead of not-modified
    int UserTracker = 0;             // "User_Tracker": pop-up for a new viewer
    int UserSound = 0;               // "User_Sound": sound for a new viewer
    int PicLimit = 0;                // "piclimit"
    int PicLimitCount = 2;           // "piclimitcount"
    QString FastHtmlFile;            // [Fast] "htmlfile": its file name names the page served
};

// Bounds that keep one client from taking the server's memory or connections. These are ours,
// not settings of the user.
struct ConnectionLimits {
    int maxConnections = 512;
    int maxPerAddress = 128;
    int idleTimeoutMs = 120000;          // no byte in or out for this long closes a connection
    int maxRequestLineBytes = 4096;
    int maxHeaderBytes = 16384;
    int maxBodyBytes = 65536;
    qint64 maxPendingOutputBytes = 4 * 1024 * 1024;  // past this, requests wait until it drains
};
