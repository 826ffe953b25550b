// Every filter against its plain reference, byte for byte, on random pictures of awkward sizes,
// with and without alpha, and with arguments that reach the clamps and the special forms.

#include "effects/ImgxEffects.h"
#include "effects/ImgxFilters.h"
#include "helpers/ReferenceFilters.h"
#include "helpers/TestImages.h"

#include <QTest>
#include <functional>

namespace {

// Compares each filter and effect member with a plain implementation in ref, requiring the two
// results to match byte for byte. A FilterCase holds a name, a fast call that changes an ImgxImage
// in place and returns its KitError, and a reference that builds a new QImage from the untouched
// source. kernelCases, colourCases and areaCases list the argument sets, and allCases joins them
// once. matchesReference_data crosses every case with each awkward size, content kind and alpha
// choice. matchesReference seeds the source from the case index and size, runs both paths and
// reports the first difference found.
struct FilterCase {
    QString name;
    std::function<KitError(ImgxImage &)> fast;
    std::function<QImage(const QImage &)> reference;
};

template <typename Member>
std::function<KitError(ImgxImage &)> filters(Member member)
{
    // Templated so that any lambda taking ImgxFilters& can be stored as a fast call; the wrapper
    // is built around whichever frame is passed.
    return [member](ImgxImage &img) { ImgxFilters f(img); return member(f); };
}

QList<FilterCase> kernelCases()
{
    QList<FilterCase> c;
    // Values run past 100, up to 250, so the clamps in each kernel are reached; Soften also takes
    // a negative value and Vibration takes 0.
    for (int p : {1, 23, 50, 100, 250})
        c.append({QStringLiteral("Blur %1").arg(p), filters([p](ImgxFilters &f) { return f.Blur(p, false); }),
                  [p](const QImage &s) { return ref::blur(s, p, false); }});
    for (int p : {1, 50, 200})
        c.append({QStringLiteral("Blur %1 Gaussian").arg(p), filters([p](ImgxFilters &f) { return f.Blur(p, true); }),
                  [p](const QImage &s) { return ref::blur(s, p, true); }});
    for (int p : {-30, 0, 50, 100})
        c.append({QStringLiteral("Soften %1").arg(p), filters([p](ImgxFilters &f) { return f.Soften(p); }),
                  [p](const QImage &s) { return ref::soften(s, p); }});
    for (int p : {-100, 37, 100})
        c.append({QStringLiteral("Intensify %1").arg(p), filters([p](ImgxFilters &f) { return f.Intensify(p); }),
                  [p](const QImage &s) { return ref::intensify(s, p); }});
    for (int p : {0, 75, 300})
        c.append({QStringLiteral("Vibration %1").arg(p), filters([p](ImgxFilters &f) { return f.Vibration(p); }),
                  [p](const QImage &s) { return ref::vibration(s, p); }});
    for (int p : {1, 50, 250})
        c.append({QStringLiteral("EdgeDetection %1").arg(p), filters([p](ImgxFilters &f) { return f.EdgeDetection(p); }),
                  [p](const QImage &s) { return ref::edgeDetection(s, p); }});
    for (int p : {1, 50, 100, 250})
        c.append({QStringLiteral("Sharpen %1").arg(p), filters([p](ImgxFilters &f) { return f.Sharpen(p); }),
                  [p](const QImage &s) { return ref::sharpen(s, p); }});
    return c;
}

QList<FilterCase> colourCases()
{
    QList<FilterCase> c;
    // The case name shows each colour in hexadecimal without padding.
    for (uint32_t col : {0x000000u, 0xFFFFFFu, 0x123456u})
        c.append({QStringLiteral("Negative %1").arg(col, 0, 16), filters([col](ImgxFilters &f) { return f.Negative(col); }),
                  [col](const QImage &s) { return ref::negative(s, col); }});
    // Pairs are contrast then brightness, covering both ends of the -100 to 100 range and the
    // neutral 0, 0.
    const QList<QPair<int, int>> contrasts = {{20, 0}, {-100, 100}, {100, -100}, {55, -33}, {0, 0}};
    for (auto [k, b] : contrasts)
        c.append({QStringLiteral("Contrast %1 %2").arg(k).arg(b), filters([k, b](ImgxFilters &f) { return f.Contrast(k, b); }),
                  [k, b](const QImage &s) { return ref::contrast(s, k, b); }});
    for (uint32_t col : {0x0000FFu, 0x40C020u, 0x808080u, 0xFFFFFFu})
        for (int flags : {1, 2, 4, 3, 7}) {
            const bool h = flags & 1, s = flags & 2, l = flags & 4;
            c.append({QStringLiteral("Colorize %1 %2").arg(col, 0, 16).arg(flags),
                      filters([=](ImgxFilters &f) { return f.Colorize(col, h, s, l); }),
                      [=](const QImage &img) { return ref::colorize(img, col, h, s, l); }});
        }
    // Pairs are low then high level: a narrow window, the full 0 to 255 range and two adjacent
    // levels, each tried with the last flag off and on.
    const QList<QPair<int, int>> levels = {{8, 248}, {0, 255}, {100, 101}};
    for (auto [lo, hi] : levels)
        for (bool even : {false, true})
            c.append({QStringLiteral("AutoBrightness %1 %2 %3").arg(lo).arg(hi).arg(even),
                      filters([=](ImgxFilters &f) { return f.AutoBrightness(uint8_t(lo), uint8_t(hi), even); }),
                      [=](const QImage &s) { return ref::autoBrightness(s, lo, hi, even); }});
    return c;
}

QList<FilterCase> areaCases()
{
    QList<FilterCase> c;
    struct M { int bx, by, ch; };
    // Shapes include one-pixel-wide and one-pixel-high blocks, square blocks and a 1 x 1 block,
    // with channel values 0, 1 and 7.
    for (M m : {M{1, 2, 7}, M{2, 1, 7}, M{2, 2, 7}, M{3, 5, 1}, M{7, 7, 7}, M{4, 3, 0}, M{1, 1, 7}})
        c.append({QStringLiteral("Mosaic %1x%2 ch%3").arg(m.bx).arg(m.by).arg(m.ch),
                  [m](ImgxImage &img) {
                      ImgxFilters f(img);
                      // Blocks larger than the picture are refused; compare what is allowed.
                      return f.Mosaic(std::min(m.bx, img.width()), std::min(m.by, img.height()), m.ch);
                  },
                  [m](const QImage &s) {
                      // The reference gets the same capped size; for example, a 7 x 7 block on a 3
                      // x 2 picture becomes 3 x 2 on both paths.
                      return ref::mosaic(s, std::min(m.bx, s.width()), std::min(m.by, s.height()), m.ch);
                  }});
    c.append({QStringLiteral("Despeckle"), filters([](ImgxFilters &f) { return f.Despeckle(); }),
              [](const QImage &s) { return ref::despeckle(s); }});
    struct R { int x1, y1, x2, y2, sat, range; };
    // Rectangles include corners far outside any picture, reversed corners (5, 3 to 1, 1) and a
    // start above and left of the picture, so the fast path must clip exactly as the reference
    // does.
    for (R r : {R{0, 0, 10000, 10000, 50, 50}, R{0, 0, 10000, 10000, 0, 100}, R{0, 0, 10000, 10000, 100, 0},
                R{5, 3, 1, 1, 30, 70}, R{-4, -4, 2, 2, 10, 20}})
        c.append({QStringLiteral("RedEye %1,%2-%3,%4 %5 %6").arg(r.x1).arg(r.y1).arg(r.x2).arg(r.y2).arg(r.sat).arg(r.range),
                  filters([r](ImgxFilters &f) { return f.RedEyeReduction(r.x1, r.y1, r.x2, r.y2, r.sat, r.range); }),
                  [r](const QImage &s) { return ref::redEye(s, r.x1, r.y1, r.x2, r.y2, r.sat, r.range); }});
    struct D { int ox, oy; uint32_t colour; int opacity, blur; };
    // Offsets go in every direction including 0, with opacity from 0 to 255 and blur from 0 to
    // 255; opacity reaches the member as uint8_t and the reference as int.
    for (D d : {D{10, 10, 0, 63, 1}, D{-10, -10, 0x0000FF, 127, 10}, D{5, -3, 0x00FF00, 255, 0},
                D{0, 7, 0x123456, 200, 255}, D{-1, 0, 0, 0, 50}})
        c.append({QStringLiteral("DropShadow %1,%2 %3 %4 %5").arg(d.ox).arg(d.oy).arg(d.colour, 0, 16).arg(d.opacity).arg(d.blur),
                  [d](ImgxImage &img) {
                      return ImgxEffects(img).DropShadow(d.ox, d.oy, d.colour, uint8_t(d.opacity), d.blur);
                  },
                  [d](const QImage &s) { return ref::dropShadow(s, d.ox, d.oy, d.colour, d.opacity, d.blur); }});
    return c;
}

const QList<FilterCase> &allCases()
{
    // Built once on first use; the data function and the test both index into this same list.
    static const QList<FilterCase> cases = kernelCases() + colourCases() + areaCases();
    return cases;
}

} // namespace

class TestFilterReference : public QObject {
    Q_OBJECT
private slots:
    void matchesReference_data()
    {
        QTest::addColumn<int>("caseIndex");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("content");
        QTest::addColumn<bool>("alpha");
        const auto contents = {testimg::Content::Noise, testimg::Content::Smooth, testimg::Content::Flat};
        for (int i = 0; i < allCases().size(); ++i)
            for (QSize size : testimg::awkwardSizes())
                for (testimg::Content content : contents)
                    for (bool alpha : {false, true}) {
                        // The full frame once per case and kind of alpha keeps the run short.
                        if (size == QSize(640, 480) && content != testimg::Content::Smooth)
                            continue;
                        // Rows store only the case index, size, content and alpha; the callables
                        // are fetched from allCases when the row runs.
                        QTest::addRow("%s %dx%d %s%s", qPrintable(allCases().at(i).name), size.width(),
                                      size.height(), qPrintable(testimg::contentName(content)),
                                      alpha ? " alpha" : "")
                            << i << size << int(content) << alpha;
                    }
    }

    void matchesReference()
    {
        QFETCH(int, caseIndex);
        QFETCH(QSize, size);
        QFETCH(int, content);
        QFETCH(bool, alpha);
        const FilterCase &c = allCases().at(caseIndex);
        // Each case and size gets its own seed; for example, case 2 at 17 x 5 gives 2 * 7919 + 17
        // * 31 + 5 = 16370.
        const QImage source = testimg::make(size, testimg::Content(content),
                                            quint32(caseIndex * 7919 + size.width() * 31 + size.height()), alpha);
        ImgxImage frame;
        // A deep copy, so source stays the untouched input for the reference even though the frame
        // is changed in place.
        frame.setImage(source.copy());
        const KitError error = c.fast(frame);
        // A refusal fails the row and shows the member's description, so every argument listed
        // above must be accepted.
        QVERIFY2(error.ok(), qPrintable(error.description));
        // The reference runs on source, which the fast call never received.
        const QString difference = testimg::firstDifference(frame.image(), c.reference(source));
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
};

QTEST_GUILESS_MAIN(TestFilterReference)
#include "tst_filterreference.moc"
