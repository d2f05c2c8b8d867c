#include "game/ui/UI_TweenNumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"

RAGSWING_REGISTER_COMPONENT(UI_TweenNumberText)

namespace {

/// The decimal integer a label shows (spaces around allowed), or nullopt for any other text.
std::optional<int32_t> ShownNumber(std::string_view text) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return std::nullopt;
    return value;
}

/// Nearest integer, halves to the even neighbour, kept in the 32-bit range. Worked in double:
/// coin totals pass float's exact integers.
int32_t RoundHalfToEven(double v) {
    double r = std::floor(v);
    const double diff = v - r;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    return static_cast<int32_t>(std::clamp(r, double(std::numeric_limits<int32_t>::min()),
                                           double(std::numeric_limits<int32_t>::max())));
}

}  // namespace

void UI_TweenNumberText::Reflect(engine::TypeBuilder<UI_TweenNumberText>& t) {
    t.Field("targetText", &UI_TweenNumberText::targetText);
}

void UI_TweenNumberText::Play(const UIParameters& parameters) {
    const int32_t* from = UIParamUnlogged<int32_t>(parameters, 0);
    const int32_t* to = UIParamUnlogged<int32_t>(parameters, 1);
    if (!from || !to) {
        engine::Log::Error(
            "UI_TweenNumberText on {}: Play needs [0] the start and [1] the end number "
            "(integers); no count started",
            gameObject()->name());
        return;
    }
    if (!targetText && !std::exchange(warnedNoText_, true))
        engine::Log::Error(
            "UI_TweenNumberText on {}: targetText is not set; the count shows nothing",
            gameObject()->name());
    // Read before the restart: the count under way, else what the label shows now.
    int32_t next = *from;
    if (counted_ && play && curShown_)
        next = cur;
    else if (counted_ && targetText)
        next = ShownNumber(targetText->text).value_or(*from);
    UI_Tween::Play(parameters);
    counted_ = true;
    curShown_ = false;
    start = next;
    end = *to;
    Show(start);
}

void UI_TweenNumberText::Process(float ratio) {
    const double r = engine::Mathf::Clamp01(std::isnan(ratio) ? 0.0f : ratio);
    cur = RoundHalfToEven(start + (double(end) - double(start)) * r);
    curShown_ = true;
    Show(cur);
}

void UI_TweenNumberText::Stop() {
    if (counted_) Show(end);
    UI_Tween::Stop();
}

void UI_TweenNumberText::OnDisable() {
    UI_Tween::OnDisable();
    if (end <= 0) return;
    Show(end);
    // A hidden counter's count is over: shown again, it must not count back from where it was.
    if (play || waitingForDelay()) {
        cur = end;
        curShown_ = true;
        FinishPass();
    }
}

void UI_TweenNumberText::Show(int32_t number) {
    if (targetText) targetText->text = std::to_string(number);
}
