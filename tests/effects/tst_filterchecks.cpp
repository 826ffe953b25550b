// The argument checks of every filter member: code, source and text, the order in which they
// are made, and that a refused call leaves the picture as it was.

#include "effects/ImgxEffects.h"
#include "effects/ImgxFilters.h"
#include "helpers/TestImages.h"

#include <QTest>
#include <functional>

namespace {

using Call = std::function<KitError(ImgxImage &)>;

// Checks the error that each filter and effect member returns for bad input. Each CheckCase pairs
// a call on an ImgxImage with the expected code, source and description, and code 0 with an empty
// source and text means success. filters and effects wrap a member call so that each case builds
// its own ImgxFilters or ImgxEffects over the image it is given. noImageCases run on an empty
// image and argumentCases on a 20 x 10 noise picture. allCases joins them in that order so that a
// data row's index picks its case. Several rows pass two bad arguments and expect only the first
// check's message, which pins the order of the checks.
struct CheckCase {
    const char *name;
    Call call;
    int32_t code;
    QString source;
    QString text;
};

Call filters(std::function<KitError(ImgxFilters &)> member)
{
    // The wrapper is built inside the call, around whichever image the test passes in, so one Call
    // can be reused on many images.
    return [member](ImgxImage &img) { ImgxFilters f(img); return member(f); };
}

Call effects(std::function<KitError(ImgxEffects &)> member)
{
    return [member](ImgxImage &img) { ImgxEffects e(img); return member(e); };
}

// Shared description of the image check, expected from every member that refuses an empty image.
const QString kNoImage = QStringLiteral("No Image Data");

// Calls on an empty image: each member's image check and its source.
QList<CheckCase> noImageCases()
{
    // Each member refuses an empty image with code 5 even when its other arguments are also bad,
    // so the image check comes first. Sharpen(0) is the only case here that returns code 0 with
    // empty source and text. Blur(0, true) and DropShadow with zero offsets still fail here,
    // although similar calls succeed on a picture below.
    return {
        {"Blur", filters([](ImgxFilters &f) { return f.Blur(50, true); }), 5, "ImgX.Effects.Blur", kNoImage},
        {"Blur matrix", filters([](ImgxFilters &f) { return f.Blur(50, false); }), 5, "ImgX.Effects.Blur", kNoImage},
        {"Blur 0", filters([](ImgxFilters &f) { return f.Blur(0, true); }), 5, "ImgX.Effects.Blur", kNoImage},
        {"Soften", filters([](ImgxFilters &f) { return f.Soften(50); }), 5, "ImgX.Effects.Soften", kNoImage},
        {"Intensify", filters([](ImgxFilters &f) { return f.Intensify(100); }), 5, "ImgX.Filters.Intensity", kNoImage},
        {"Vibration", filters([](ImgxFilters &f) { return f.Vibration(-1); }), 5, "ImgX.Filters.Vibration", kNoImage},
        {"EdgeDetection", filters([](ImgxFilters &f) { return f.EdgeDetection(0); }), 5, "ImgX.Filters.EdgeDetection", kNoImage},
        {"Sharpen", filters([](ImgxFilters &f) { return f.Sharpen(1); }), 5, "ImgX.Effects.Sharpen", kNoImage},
        {"Sharpen 0 on nothing", filters([](ImgxFilters &f) { return f.Sharpen(0); }), 0, "", ""},
        {"Negative", filters([](ImgxFilters &f) { return f.Negative(0xFF000000u); }), 5, "ImgX.Filters.Negative", kNoImage},
        {"Contrast", filters([](ImgxFilters &f) { return f.Contrast(500, 500); }), 5, "ImgX.Effects.Contrast", kNoImage},
        {"Colorize", filters([](ImgxFilters &f) { return f.Colorize(0, false, false, false); }), 5, "ImgX.Effects.Colorize", kNoImage},
        {"AutoBrightness", filters([](ImgxFilters &f) { return f.AutoBrightness(); }), 5, "ImgX.Effects.AutoBrightness", kNoImage},
        {"Mosaic", filters([](ImgxFilters &f) { return f.Mosaic(1, 1, 9); }), 5, "ImgX.Effects.Mosaic", kNoImage},
        {"Despeckle", filters([](ImgxFilters &f) { return f.Despeckle(); }), 5, "ImgX.Effects.Despeckle", kNoImage},
        {"RedEyeReduction", filters([](ImgxFilters &f) { return f.RedEyeReduction(0, 0, 1, 1, 500, 500); }), 5, "ImgX.Effects.RedEyeReduction", kNoImage},
        {"DropShadow", effects([](ImgxEffects &e) { return e.DropShadow(0, 0, 0xFF000000u, 0, -5); }), 5, "ImgX.Effects.DropShadow", kNoImage},
    };
}

// Calls on a 20 x 10 picture.
QList<CheckCase> argumentCases()
{
    // Calls that succeed without a check: Colorize examines its colour only when its second
    // argument is true, Mosaic(1, 1) returns before looking at channels, and RedEyeReduction never
    // checks its rectangle. DropShadow with both offsets 0, Blur(0, false) and Vibration(0) also
    // return code 0 on a picture.
    const QString contrast = QStringLiteral("ImgX.Effects.Contrast");
    const QString mosaic = QStringLiteral("ImgX.Effects.Mosaic");
    const QString redEye = QStringLiteral("ImgX.Effects.RedEyeReduction");
    const QString shadow = QStringLiteral("ImgX.Effects.DropShadow");
    // Limits are inclusive: 100 and -100 pass where 101 and -101 fail, as the Contrast and
    // DropShadow OffsetY rows show. A block one past the 20 x 10 picture in either direction is
    // refused.
    const QString brightnessText = QStringLiteral("Brightness must be in the range of -100 to 100");
    const QString contrastText = QStringLiteral("Contrast must be in the range of -100 to 100");
    // Orders pinned here: Contrast checks brightness before contrast. Mosaic checks a block too
    // large before one below 1, and block size before channels. RedEyeReduction checks saturation
    // before colour range. DropShadow checks colour, then OffsetX, then OffsetY, then BlurLevel.
    return {
        {"Vibration -1", filters([](ImgxFilters &f) { return f.Vibration(-1); }), 5, "ImgX.Filters.Vibration", "Vibration must be > 0"},
        {"EdgeDetection 0", filters([](ImgxFilters &f) { return f.EdgeDetection(0); }), 5, "ImgX.Filters.EdgeDetection", "Percent must be > 0"},
        {"EdgeDetection -7", filters([](ImgxFilters &f) { return f.EdgeDetection(-7); }), 5, "ImgX.Filters.EdgeDetection", "Percent must be > 0"},
        {"Negative system colour", filters([](ImgxFilters &f) { return f.Negative(0x80000005u); }), 5, "ImgX.Filters.Negative", "Bad Color Parameter"},
        {"Contrast brightness 101", filters([](ImgxFilters &f) { return f.Contrast(0, 101); }), 5, contrast, brightnessText},
        {"Contrast brightness -101", filters([](ImgxFilters &f) { return f.Contrast(0, -101); }), 5, contrast, brightnessText},
        {"Contrast both out: brightness first", filters([](ImgxFilters &f) { return f.Contrast(300, 101); }), 5, contrast, brightnessText},
        {"Contrast 101", filters([](ImgxFilters &f) { return f.Contrast(101, 100); }), 5, contrast, contrastText},
        {"Contrast -101", filters([](ImgxFilters &f) { return f.Contrast(-101, -100); }), 5, contrast, contrastText},
        {"Colorize bad colour", filters([](ImgxFilters &f) { return f.Colorize(0x01000000u, true); }), 5, "ImgX.Effects.Colorize", "Bad Color Parameter"},
        {"Colorize no flag: colour unchecked", filters([](ImgxFilters &f) { return f.Colorize(0x01000000u, false, false, false); }), 0, "", ""},
        {"Mosaic 1x1: channels unchecked", filters([](ImgxFilters &f) { return f.Mosaic(1, 1, 99); }), 0, "", ""},
        {"Mosaic wider than picture", filters([](ImgxFilters &f) { return f.Mosaic(21, 1); }), 5, mosaic, "Mosaic block size cannot be larger than the image."},
        {"Mosaic higher than picture", filters([](ImgxFilters &f) { return f.Mosaic(1, 11); }), 5, mosaic, "Mosaic block size cannot be larger than the image."},
        {"Mosaic too large before too small", filters([](ImgxFilters &f) { return f.Mosaic(0, 11); }), 5, mosaic, "Mosaic block size cannot be larger than the image."},
        {"Mosaic 0 by 5", filters([](ImgxFilters &f) { return f.Mosaic(0, 5); }), 5, mosaic, "Invalid Mosaic block size."},
        {"Mosaic 3 by -2", filters([](ImgxFilters &f) { return f.Mosaic(3, -2); }), 5, mosaic, "Invalid Mosaic block size."},
        {"Mosaic size before channels", filters([](ImgxFilters &f) { return f.Mosaic(0, 5, 8); }), 5, mosaic, "Invalid Mosaic block size."},
        {"Mosaic channels 8", filters([](ImgxFilters &f) { return f.Mosaic(2, 2, 8); }), 5, "ImgX.Effects.Moasic", "Invalid Channels Parameter"},
        {"Mosaic channels -1", filters([](ImgxFilters &f) { return f.Mosaic(2, 2, -1); }), 5, "ImgX.Effects.Moasic", "Invalid Channels Parameter"},
        {"RedEye saturation 101", filters([](ImgxFilters &f) { return f.RedEyeReduction(0, 0, 20, 10, 101, 50); }), 5, redEye, "SatLevel must be within 0 and 100"},
        {"RedEye saturation before range", filters([](ImgxFilters &f) { return f.RedEyeReduction(0, 0, 20, 10, -1, 101); }), 5, redEye, "SatLevel must be within 0 and 100"},
        {"RedEye range 101", filters([](ImgxFilters &f) { return f.RedEyeReduction(0, 0, 20, 10, 100, 101); }), 5, redEye, "ColorRange must be within 0 and 100"},
        {"RedEye rectangle unchecked", filters([](ImgxFilters &f) { return f.RedEyeReduction(-50, 99, 7, -3, 0, 0); }), 0, "", ""},
        {"DropShadow offsets 0: nothing checked", effects([](ImgxEffects &e) { return e.DropShadow(0, 0, 0xFF000000u, 0, -5); }), 0, "", ""},
        {"DropShadow bad colour", effects([](ImgxEffects &e) { return e.DropShadow(101, 10, 0x80000001u); }), 5, shadow, "Invalid ShadowColor Parameter"},
        {"DropShadow OffsetX 101", effects([](ImgxEffects &e) { return e.DropShadow(101, 500, 0, 127, -1); }), 5, shadow, "Invalid OffsetX Parameter"},
        {"DropShadow OffsetX -101", effects([](ImgxEffects &e) { return e.DropShadow(-101, 0); }), 5, shadow, "Invalid OffsetX Parameter"},
        {"DropShadow OffsetY 101", effects([](ImgxEffects &e) { return e.DropShadow(100, 101, 0, 127, -1); }), 5, shadow, "Invalid OffsetY Parameter"},
        {"DropShadow BlurLevel -1", effects([](ImgxEffects &e) { return e.DropShadow(10, 10, 0, 127, -1); }), 5, shadow, "Invalid BlurLevel Parameter"},
        {"Blur 0 does nothing", filters([](ImgxFilters &f) { return f.Blur(0, false); }), 0, "", ""},
        {"Vibration 0 accepted", filters([](ImgxFilters &f) { return f.Vibration(0); }), 0, "", ""},
    };
}

// Each data row carries only whether to load the picture and the case's index; offset moves the
// argument cases past the no-image ones so the indexes match allCases.
void addRows(const QList<CheckCase> &cases, bool withPicture, int offset)
{
    for (int i = 0; i < cases.size(); ++i)
        QTest::newRow(cases.at(i).name) << withPicture << offset + i;
}

const QList<CheckCase> &allCases()
{
    // Built once on first use; its order must stay the one checks_data assumes when it computes
    // offsets.
    static const QList<CheckCase> cases = noImageCases() + argumentCases();
    return cases;
}

} // namespace

class TestFilterChecks : public QObject {
    Q_OBJECT
private slots:
    void checks_data()
    {
        QTest::addColumn<bool>("withPicture");
        QTest::addColumn<int>("caseIndex");
        addRows(noImageCases(), false, 0);
        addRows(argumentCases(), true, int(noImageCases().size()));
    }

    void checks()
    {
        QFETCH(bool, withPicture);
        QFETCH(int, caseIndex);
        const CheckCase &c = allCases().at(caseIndex);
        // Without withPicture the image stays empty, which is what the no-image cases need.
        ImgxImage img;
        // Made on every row so that before is always available; seed 5 gives the same 20 x 10
        // noise each time.
        const QImage before = testimg::make(QSize(20, 10), testimg::Content::Noise, 5);
        if (withPicture)
            img.setImage(before);
        const KitError error = c.call(img);
        QCOMPARE(error.code, c.code);
        QCOMPARE(error.source, c.source);
        QCOMPARE(error.description, c.text);
        // A refused call must leave every pixel as it was; successful calls may change the
        // picture, so they are not compared.
        if (error.failed() && withPicture)
            QVERIFY(testimg::firstDifference(img.image(), before).isEmpty());
    }

    // Errors of the imaging library carry its number on top of the kit's base code.
    void libraryErrorCode()
    {
        ImgxImage img;
        img.setImage(testimg::make(QSize(4, 4), testimg::Content::Noise, 1));
        ImgxFilters f(img);
        // A low level of 200 above a high level of 100 is refused by the imaging library rather
        // than by the member. Its status is added to kit::kNoError to form the code, and its
        // function name is appended to the member's source.
        const KitError error = f.AutoBrightness(200, 100);
        QCOMPARE(error.code, kit::kNoError + int32_t(isrc::Status::BadArgument));
        QCOMPARE(error.source, QStringLiteral("ImgX.Effects.AutoBrightness.ISAutoBrightnessRGB"));
        QVERIFY(!error.description.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFilterChecks)
#include "tst_filterchecks.moc"
