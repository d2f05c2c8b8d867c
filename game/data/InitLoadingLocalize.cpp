/*
 * Puts the loading text for the device's language on the text element beside this component. Start
 * maps the device language to a LanguageType, looks that up among the scene's entries and sets the
 * label only when an entry is found. The English fallback belongs to the mapping alone, not to the
 * lookup.
 */
#include "game/data/InitLoadingLocalize.h"

#include "engine/core/FieldCodec.h"
#include "engine/ui/Text.h"

RAGSWING_REGISTER_COMPONENT(InitLoadingLocalize)

void InitLoadingLocalize::Reflect(engine::TypeBuilder<InitLoadingLocalize>& t) {
    t.Field("text", &InitLoadingLocalize::text);
}

LanguageType InitLoadingLocalize::LanguageOf(engine::SystemLanguage language) {
    using engine::SystemLanguage;
    switch (language) {
        case SystemLanguage::Korean:
            return LanguageType::KOR;
        case SystemLanguage::English:
            return LanguageType::ENG;
        case SystemLanguage::French:
            return LanguageType::FR;
        case SystemLanguage::Spanish:
            return LanguageType::ES;
        case SystemLanguage::German:
            return LanguageType::DE;
        // A device in Traditional Chinese reads the traditional text too, not English.
        case SystemLanguage::Chinese:
        case SystemLanguage::ChineseTraditional:
            return LanguageType::ZH_cht;
        case SystemLanguage::ChineseSimplified:
            return LanguageType::ZH_chs;
        case SystemLanguage::Russian:
            return LanguageType::RU;
        case SystemLanguage::Japanese:
            return LanguageType::JA;
        case SystemLanguage::Arabic:
            return LanguageType::AR_XA;
        case SystemLanguage::Vietnamese:
            return LanguageType::VI;
        default:
            return LanguageType::ENG;
    }
}

const std::string* InitLoadingLocalize::Choose(const std::vector<LocalizeInfo>& entries,
                                               LanguageType language) {
    const std::string* found = nullptr;
    for (const LocalizeInfo& e : entries)
        if (e.type == language) found = &e.text;  // the last match wins
    return found;
}

void InitLoadingLocalize::Start() {
    // With only KOR and ENG entries, a French device maps to FR and gets null, not the English
    // text. The pointer refers into `text`, so changing that vector after Start can leave chosen_
    // dangling.
    chosen_ = Choose(text, LanguageOf(engine::DeviceInfo::Get().language));
    if (!chosen_) return;
    if (auto* label = GetComponent<engine::ui::Text>()) label->SetText(*chosen_);
}
