#pragma once
// One translation of a text: its language and the words.

#include <string>

#include "engine/core/FieldCodec.h"
#include "game/data/LanguageType.h"

struct LocalizeInfo {
    LanguageType type = LanguageType::ENG;
    std::string text;

    static const char* RecordName() { return "LocalizeInfo"; }
    static void Reflect(engine::TypeBuilder<LocalizeInfo>& t) {
        t.Field("type", &LocalizeInfo::type).Field("text", &LocalizeInfo::text);
    }
};
