#pragma once
// ScoreBoadStep: one step of the score board: a plate coloured by the step's coin multiplier, the
// multiplier written on it ("x {0}"), and a bar hidden in the board that slides out when the
// player taps, for the thrown character to catch. The score board (ScoreBoardEffect) sets every
// step up when it starts and opens them all at the tap.
//
// The step's object holds the plate (cube), the label (textMesh) and the bar (horizontalBar, a
// HorizontalBar kit instance switched off in the template). The bar slides between two local
// positions of the step's space in SLIDE_TIME.

#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace engine {
class Material;
class MeshRenderer;
class TextLabel;
}  // namespace engine
class HorizontalBar;

class ScoreBoadStep : public engine::Component {
    RAGSWING_COMPONENT(ScoreBoadStep, engine::Component)
public:
    /// Seconds the bar takes to slide out of the board.
    static constexpr float SLIDE_TIME = 0.2f;
    /// The number a score-board bar carries: negative, so that no aim follows its catch.
    static constexpr int BAR_NUMBER = -2;

    /// The step's bar (scene data); its object is switched off until the step opens.
    engine::Ref<::HorizontalBar> horizontalBar;
    /// The label that shows the multiplier (scene data).
    engine::Ref<engine::TextLabel> textMesh;
    /// The step's plate, coloured by the multiplier (scene data).
    engine::Ref<engine::MeshRenderer> cube;
    /// Local positions of the bar (a child of the step), world units: hidden in the board,
    /// and out where the thrown character passes (scene data).
    engine::Vector3 barStartPosition;
    engine::Vector3 barEndPosition;
    /// The plate's material for each multiplier, at the multiplier's index (scene data): the
    /// list needs an entry for every multiplier the reward table holds.
    std::vector<engine::Ref<engine::Material>> materials;
    /// Seconds since the step opened.
    float curTime = 0;
    /// The step's coin multiplier (set by Initialize).
    int Multiple = 1;

    ::HorizontalBar* HorizontalBar() const { return horizontalBar.get(); }

    /// Sets the step up for multiplier `multiple`: the label "x {multiple}", the plate's
    /// material, the bar's skin and number, the bar hidden back in the board. The step waits
    /// (its component disabled) until BarOpen. A multiplier without a material is logged and
    /// keeps the plate's material.
    void Initialize(int multiple);
    /// The tap: the bar shows and slides out of the board.
    void BarOpen();

    void FixedUpdate() override;

    static void Reflect(engine::TypeBuilder<ScoreBoadStep>& t);
};
