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

// Bounds that keep one client from taking the server's memory or connections, and keep a few
// clients from shutting the others out. These are ours, not settings of the user; tests shorten
// the times.
struct ConnectionLimits {
    // When every place is taken, a stale connection makes room for a new one; without one, new
    // connections wait in the listen queue (HttpListener). The program sizes both caps to its
    // open-file limit (sizedToOpenFiles).
    int maxConnections = 512;
    int maxPerAddress = 128;
    int idleTimeoutMs = 120000;          // no byte in or out for this long closes a connection
    int firstRequestTimeoutMs = 10000;   // a new connection completes its first request within this
    int requestTimeoutMs = 10000;        // from a request's first byte to its end
    int keepAliveTimeoutMs = 75000;      // a kept connection waits this long for its next request
    int lingerMs = 2000;                 // a closing connection drains the client's bytes this long
    int heldPlaceMs = 1000;              // a request still unfinished after this long is holding a place
    int staleViewerMs = 30000;           // a viewer silent this long may make room when every place is taken
    int maxRequestLineBytes = 4096;
    int maxHeaderBytes = 16384;
    int maxBodyBytes = 65536;
    int requestsPerTurn = 4;             // answered per connection before the others get a turn
    qint64 maxPendingOutputBytes = 4 * 1024 * 1024;        // per connection: past this, requests wait
    qint64 maxTotalPendingOutputBytes = 64 * 1024 * 1024;  // all together: past this, the slowest go

    // These limits with the connection caps that fit the process's open-file limit: every
    // descriptor but a reserve for the program's own files, at most 16384 connections, a quarter
    // of them from one address (never fewer than the caps given).
    ConnectionLimits sizedToOpenFiles() const;
};

// Raises the process's open-file limit to the most it may have (its hard limit), as a server
// that holds thousands of connections must; returns the limit now in force.
long long raiseOpenFileLimit();
