#pragma once
// InitLoadingLocalize: on the loading screen's text element, shows the loading text in the
// device's language (the designed text stays when the language has no entry).

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/services/DeviceInfo.h"
#include "game/data/LocalizeInfo.h"

class InitLoadingLocalize : public engine::Component {
    RAGSWING_COMPONENT(InitLoadingLocalize, engine::Component)
public:
    /// The loading text in each language (scene data).
    std::vector<LocalizeInfo> text;

    void Start() override;

    /// The text language for a device language; anything unlisted reads English.
    static LanguageType LanguageOf(engine::SystemLanguage language);
    /// The last entry of `entries` in `language`, or null.
    static const std::string* Choose(const std::vector<LocalizeInfo>& entries,
                                     LanguageType language);

    /// What Start chose (null when the designed text stays).
    const std::string* chosen() const { return chosen_; }

    static void Reflect(engine::TypeBuilder<InitLoadingLocalize>& t);

private:
    const std::string* chosen_ = nullptr;
};
