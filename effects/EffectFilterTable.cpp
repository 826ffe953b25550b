/*
 * Maps each effect number to one filter call, with arguments taken from that effect's parameter
 * values. EffectFilterTable walks the table in ascending order, calls applyEffect for each enabled
 * row and counts the rows that succeed. Arguments are read through RowArguments, which notes any
 * missing parameter, so the row returns no result and applyEffect turns that into an error.
 */
#include "effects/EffectFilterTable.h"

#include "effects/ImgxEffects.h"
#include "effects/ImgxFilters.h"

#include <cmath>
#include <optional>

namespace {

// The stored value as the 32-bit number the filters take: nearest whole number, halves to even,
// limited to the 32-bit range.
int32_t toInt32(double v)
{
    // NaN becomes 0.
    if (std::isnan(v))
        return 0;
    // In the default rounding mode, 2.5 becomes 2 and 3.5 becomes 4.
    const double r = std::nearbyint(v);
    if (r <= -2147483648.0)
        return INT32_MIN;
    return r >= 2147483647.0 ? INT32_MAX : int32_t(r);
}

class RowArguments {
public:
    explicit RowArguments(const EffectDef &effect) : m_effect(effect) {}

    // Parameter p (1-based); marks the row as failed when the entry does not have it.
    int32_t p(int index)
    {
        // Index 0 and indices past the end count as missing. A list of size 3 holds parameters 1
        // and 2.
        if (index < 1 || index >= m_effect.params.size()) {
            m_missing = true;
            return 0;
        }
        return toInt32(m_effect.params.at(index).value);
    }
    // A flag is on only when its value rounds to exactly 1.
    bool flag(int index) { return p(index) == 1; }
    bool missing() const { return m_missing; }

private:
    const EffectDef &m_effect;
    bool m_missing = false;
};

KitError missingParameter(int number)
{
    return KitError::invalid(QStringLiteral("EffectFilterTable"),
                             QStringLiteral("Effect %1 lacks a parameter").arg(number));
}

// Rows 1..13 (the Filters rows); nullopt when the row's arguments are incomplete.
std::optional<KitError> filtersRow(int n, ImgxFilters &f, RowArguments &a, const ImgxImage &frame)
{
    switch (n) {
    case 1: return f.AutoBrightness(8, 248, false);
    // Every argument is read before the single missing() check, so one check covers the whole row.
    case 2: { const int32_t c = a.p(1), b = a.p(2); if (a.missing()) return {}; return f.Contrast(c, b); }
    case 3: {
        // The stored number is reinterpreted as an unsigned 32-bit colour.
        const uint32_t colour = uint32_t(a.p(1));
        const bool hue = a.flag(2), sat = a.flag(3), lum = a.flag(4);
        if (a.missing()) return {};
        return f.Colorize(colour, hue, sat, lum);
    }
    case 4: return f.Despeckle();
    case 5: { const int32_t pc = a.p(1); const bool g = a.flag(2); if (a.missing()) return {}; return f.Blur(pc, g); }
    case 6: { const int32_t pc = a.p(1); if (a.missing()) return {}; return f.EdgeDetection(pc); }
    case 7: { const int32_t i = a.p(1); if (a.missing()) return {}; return f.Intensify(i); }
    case 8: {
        const int32_t bx = a.p(1), by = a.p(2), ch = a.p(3);
        if (a.missing()) return {};
        return f.Mosaic(bx, by, ch);
    }
    case 9: { const uint32_t c = uint32_t(a.p(1)); if (a.missing()) return {}; return f.Negative(c); }
    case 10: {
        const int32_t sat = a.p(1), range = a.p(2);
        if (a.missing()) return {};
        // The red-eye area is the whole frame, at the size the earlier effects left it.
        return f.RedEyeReduction(0, 0, frame.width(), frame.height(), sat, range);
    }
    case 11: { const int32_t pc = a.p(1); if (a.missing()) return {}; return f.Sharpen(pc); }
    case 12: { const int32_t pc = a.p(1); if (a.missing()) return {}; return f.Soften(pc); }
    case 13: { const int32_t pc = a.p(1); if (a.missing()) return {}; return f.Vibration(pc); }
    }
    // Numbers without a case succeed without touching the frame.
    return KitError::success();
}

} // namespace

KitError applyEffect(int number, ImgxImage &frame, const EffectDef &effect, EffectWorkspace *workspace)
{
    // The drop shadow always uses fixed arguments and reads no parameters.
    if (number == 14)
        return ImgxEffects(frame, workspace).DropShadow(10, 10, 0, 63, 1);
    if (number < 1 || number > kEffectRows)
        return KitError::success();
    ImgxFilters filters(frame, workspace);
    RowArguments args(effect);
    const std::optional<KitError> result = filtersRow(number, filters, args, frame);
    // An empty result means a parameter was missing, and it becomes the missing-parameter error.
    return result ? *result : missingParameter(number);
}

int EffectFilterTable(ImgxImage &frame, const EffectTableType &table, const QString &mode,
                      EffectWorkspace *workspace)
{
    // Any mode other than exactly "X" or "Y" runs nothing and returns 0.
    if (mode != QLatin1String("X") && mode != QLatin1String("Y"))
        return 0;
    int ran = 0;
    for (qsizetype n = 1; n < table.size(); ++n) {
        // Entries past row 14 in a longer table are skipped.
        if (table.at(n).enabled != 1 || n > kEffectRows)
            continue;
        // Errors are not reported: the effect is skipped and the next one runs.
        if (applyEffect(int(n), frame, table.at(n), workspace).ok())
            ++ran;
    }
    return ran;
}
