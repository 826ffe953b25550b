#pragma once
// Every skin picture the programs load from the "Bitmaps" folder, with the size the windows are
// laid out for. The skin generator (tools/skins) draws exactly this list and a test checks that
// each file exists at its size, so a renamed or forgotten picture shows up before a user sees a
// blank button. Header-only on purpose: the generator compiles it without the libraries.

#include <array>
#include <string_view>

namespace skin {

struct PictureEntry {
    std::string_view fileName;
    int width;
    int height;
};

// Main window (JPEG, photo-like art; the round buttons' hit tests use the separate masks).
inline constexpr PictureEntry MainWindowPictures[] = {
    {"Camera.jpg", 655, 468},
    {"Options.jpg", 654, 431},
    {"Anfasser_links.jpg", 325, 35},
    {"Anfasser_rechts.jpg", 325, 35},
    {"Camera_dunkel.jpg", 152, 27},
    {"Camera_hell.jpg", 152, 27},
    {"Options_dunkel.jpg", 154, 27},
    {"Options_hell.jpg", 154, 27},
    {"button_play.jpg", 109, 110},
    {"button_play_hell.jpg", 109, 110},
    {"button_play_gedr.jpg", 109, 110},
    {"button_stop.jpg", 70, 70},
    {"button_stop_hell.jpg", 70, 70},
    {"button_stop_gedr.jpg", 70, 70},
    {"Exit.jpg", 26, 26},
    {"Exit_hell.jpg", 26, 26},
    {"Mini.jpg", 26, 12},
    {"Mini_hell.jpg", 26, 12},
    {"btn_user_log.jpg", 65, 26},
    {"btn_user_log_hell.jpg", 65, 26},
    {"btn_user_log_getr.jpg", 65, 26},
    {"Dreher_point.jpg", 9, 9},
    {"Dreher_point_hell.jpg", 9, 9},
    {"Logo.jpg", 203, 22},
    {"Logo_hell.jpg", 203, 22},
    {"menue0dunkel.jpg", 108, 98},
    {"menue1dunkel.jpg", 108, 98},
    {"menue2dunkel.jpg", 108, 98},
    {"menue3dunkel.jpg", 108, 98},
    {"menue4dunkel.jpg", 108, 98},
    {"menue0hell.jpg", 108, 98},
    {"menue1hell.jpg", 108, 98},
    {"menue2hell.jpg", 108, 98},
    {"menue3hell.jpg", 108, 98},
    {"menue4hell.jpg", 108, 98},
    {"statusbg.jpg", 120, 18},
    {"statusbg2.jpg", 120, 12},
    {"black.jpg", 320, 240},
    {"info.jpg", 320, 240},
    {"Splash.jpg", 400, 280},
    {"wizard.jpg", 84, 31},
    {"wizard_hell.jpg", 84, 31},
    {"wizard_gedr.jpg", 84, 31},
};

// Pictures whose colours must stay exact: key colours, masks, glyph strips (PNG, lossless).
inline constexpr PictureEntry ExactPictures[] = {
    {"button_play_mask.png", 109, 110},
    {"button_stop_mask.png", 70, 70},
    {"wizard_mask.png", 84, 31},
    {"frame_top.png", 69, 31},
    {"frame_left.png", 5, 71},
    {"frame_right.png", 4, 64},
    {"frame_bottom.png", 139, 4},
    {"xp_close.png", 80, 20},
    {"xp_max.png", 80, 20},
    {"xp_min.png", 80, 20},
    {"xp_restore.png", 80, 20},
    {"dlg_button.png", 71, 29},
    {"dlg_button_hell.png", 71, 29},
    {"dlg_button_gedr.png", 71, 29},
    {"dlg_button_disabled.png", 71, 29},
    {"combo_drop.png", 17, 19},
    {"combo_drop_hell.png", 17, 19},
    {"combo_drop_disabled.png", 17, 19},
    {"slider_knob.png", 9, 21},
    {"slider_back.png", 200, 21},
    {"slider_handle.png", 13, 21},
    {"slider_handle_mask.png", 13, 21},
    {"popup.png", 156, 60},
    {"traymenu.png", 150, 84},
    {"traymenu_hell.png", 150, 84},
    {"pic_dia.png", 124, 104},
    {"pic_dia2.png", 124, 104},
    {"pic_del.png", 102, 77},
    {"tb_open.png", 20, 20},
    {"tb_delete.png", 20, 20},
    {"tb_reload.png", 20, 20},
    {"tb_edit.png", 20, 20},
    {"tb_play.png", 20, 20},
    {"pick_cursor.png", 32, 32},
};

// The wizard's side picture is a photo-like illustration.
inline constexpr PictureEntry IllustrationPictures[] = {
    {"wizard_side.jpg", 142, 309},
};

// Names the controls themselves use for their built-in pictures.
inline constexpr std::string_view FrameTop = "frame_top.png";
inline constexpr std::string_view FrameLeft = "frame_left.png";
inline constexpr std::string_view FrameRight = "frame_right.png";
inline constexpr std::string_view FrameBottom = "frame_bottom.png";
inline constexpr std::array<std::string_view, 4> CaptionStrips = {"xp_close.png", "xp_max.png",
                                                                   "xp_min.png", "xp_restore.png"};
inline constexpr std::array<std::string_view, 3> DropButton = {
    "combo_drop.png", "combo_drop_hell.png", "combo_drop_disabled.png"};
inline constexpr std::string_view SliderKnob = "slider_knob.png";

// The key colour that the frame cuts out and the picture buttons paint over: RGB(255,0,255).
inline constexpr unsigned KeyRed = 255, KeyGreen = 0, KeyBlue = 255;

} // namespace skin
