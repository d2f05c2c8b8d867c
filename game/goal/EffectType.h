#pragma once
// The pooled effects, one pool each; a value is also the index of its template in
// EffectManager::effectObject.

#include <cstdint>

#include "engine/core/FieldCodec.h"

enum class EffectType : int32_t { blood_Yellow = 0, fire = 1, gas = 2, coinBoom = 3, flyCoin = 4 };
RAGSWING_ENUM(EffectType, blood_Yellow, fire, gas, coinBoom, flyCoin)
