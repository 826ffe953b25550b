#pragma once
// A picture server on 127.0.0.1 with a fake clock, frame source and notices, its buffer
// filled, listening on a free port, with a temporary program folder.

#include "helpers/ServerTestKit.h"

#include "common/AppState.h"
#include "server/PictureServer.h"

#include <QTemporaryDir>

struct ServerRig {
    QTemporaryDir dir;
    FakeClock clock;
    FakeFrameSource frames{&clock};
    RecordingNotices notices;
    PictureServer server;
    quint16 port = 0;

    explicit ServerRig(ServerSettings s = {}, const ConnectionLimits &limits = {})
        : server(&clock, limits)
    {
        app().setAppPath(dir.path());
        app().flags.ServerRunning = true;
        server.setSettings(s);
        server.setFrameSource(&frames);
        server.setNotices(&notices);
        server.capture().FillPictureBuffer();
        server.listener().listenIPv4(QStringLiteral("127.0.0.1"), 0);
        port = server.listener().serverPort();
    }
    static ServerSettings settings(int count, int highPerfCam = 0)
    {
        ServerSettings s;
        s.PicBufferCount = count;
        s.HighPerfCam = highPerfCam;
        return s;
    }
    // The answer as the server sends it now, with the Date line of the rig's clock.
    QByteArray sent(const QByteArray &answer) const { return dated(answer, clock.now()); }
    QByteArray slotJpeg(int slot) const
    {
        const QByteArray &bytes = const_cast<PictureServer &>(server).buffer()[slot].Bytes;
        return bytes.mid(bytes.indexOf("\r\n\r\n") + 4);
    }
};

