#pragma once
// The stored settings values that the driver control and the frame grab read. The program
// fills this struct from the settings after every load (and keeps it alive as long as the
// capture objects); tests fill it directly.

struct CaptureSettings {
    int Preview = 0;            // [Options] "Preview": live preview on when not 0
    int Framerate = 0;          // [Options] "Framerate": preview frames per second, used when > 0
    int ShowMessages = 1;       // [Options] "schowerr_var": error boxes when 1
    int SavePicture = 0;        // [Options] "SavePicture"
    int Movement = 0;           // [Options] "Movement": save on motion only
    int DropShadowEnabled = 0;  // enabled flag of effect 14; it makes served frames 13 px larger
};
