#include "effects/EffectFilterTable.h"

int EffectFilterTable(ImgxImage &frame, const EffectTableType &table)
{
    Q_UNUSED(frame);
    Q_UNUSED(table);
    return 0;
}
