#pragma once
// AimPreview: the stage's part of the aiming, for scenes without a stage (the aim sample, the aim
// benchmark): on its first frame it fills the aim's dot pool, hands the aim a bar's ranges and
// centre, draws a fixed aim and lets a finger re-aim from there. In the game the stage does this.

#include "engine/core/Component.h"

class AimPreview : public engine::Component {
    RAGSWING_COMPONENT(AimPreview, engine::Component)
public:
    /// The bar centre the aim is set up from (scene data).
    engine::Ref<engine::Transform> wheel;
    /// Which side of the bar the camera watches from (see TrajectoryManager::cameraSide).
    bool cameraSide = true;
    /// The bar's ranges: widths and heights in world units, drag scales in world units per pixel
    /// (scene data; a bar's defaults).
    float minWidth = 0.5f;
    float maxWidth = 20;
    float widthStep = 0.15f;
    float minHeight = -5;
    float maxHeight = 15;
    float heightStep = 0.05f;
    /// The aim drawn at start, world units: the throw's width and its arc's height (scene data).
    float width = 10;
    float height = 4;
    /// Whether a finger may re-aim (the aim's touch listeners are added).
    bool listen = true;

    void Start() override;
    static void Reflect(engine::TypeBuilder<AimPreview>& t);
};
