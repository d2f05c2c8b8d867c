/*
 * Numbers the loading text's languages from 0 to 10 and repeats their names, in order, for
 * RAGSWING_ENUM.
 */
#pragma once
// Languages of the loading text.

#include "engine/core/FieldCodec.h"

enum class LanguageType {
    KOR = 0,
    ENG = 1,
    FR = 2,
    ES = 3,
    DE = 4,
    ZH_cht = 5,
    ZH_chs = 6,
    RU = 7,
    JA = 8,
    AR_XA = 9,
    VI = 10
};
RAGSWING_ENUM(LanguageType, KOR, ENG, FR, ES, DE, ZH_cht, ZH_chs, RU, JA, AR_XA, VI)
