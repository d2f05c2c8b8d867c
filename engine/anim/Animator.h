#pragma once
// Animator: plays a state machine of clips (an AnimatorController asset) on its object's
// hierarchy. States hold a clip, speed and loop flag; transitions fire on triggers, bools,
// numbers and the end of a clip, and cross-fade over a duration. A controller can be swapped in at
// run time (the game hands out a random dance); the machine restarts in its default state.
//
// Assets ".controller.json" below assets/Resources:
//   {"parameters": [{"name": "Jump", "type": "Trigger"}, {"name": "Happy", "type": "Bool"}],
//    "defaultState": "Idle",
//    "states": [{"name": "Idle", "clip": "Anim/Idle", "loop": true, "speed": 1}, ...],
//    "transitions": [{"from": "Idle", "to": "Jump", "duration": 0.2,
//                     "conditions": [{"parameter": "Jump", "mode": "If"}]},
//                    {"from": "Jump", "to": "Idle", "exitTime": 1.0, "duration": 0.1},
//                    {"from": "Any", "to": "Dance", "conditions": [...]}]}
// Condition modes: "If" / "IfNot" (bools and triggers), "Greater" / "Less" / "Equals" /
// "NotEqual" with "threshold" (numbers). A transition with "exitTime" (normalised: 1 = the clip's
// end) waits for it as well as its conditions. Triggers are consumed by the transition they fire.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Component.h"

namespace engine {

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };
enum class ConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

class AnimatorController final : public Object {
public:
    struct Parameter {
        std::string name;
        AnimatorParameterType type = AnimatorParameterType::Trigger;
        float defaultValue = 0;
    };
    struct State {
        std::string name;
        AnimationClip* clip = nullptr;  ///< asset, or null for an empty state
        float speed = 1;
        bool loop = true;
    };
    struct Condition {
        int parameter = -1;
        ConditionMode mode = ConditionMode::If;
        float threshold = 0;
    };
    struct Transition {
        int from = -1;  ///< -1: from any state
        int to = 0;
        std::vector<Condition> conditions;
        bool hasExitTime = false;
        float exitTime = 1;     ///< normalised time of the source state
        float duration = 0.1f;  ///< seconds of cross-fade
    };
    std::vector<Parameter> parameters;
    std::vector<State> states;
    std::vector<Transition> transitions;
    int defaultState = 0;

    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
};

std::unique_ptr<AnimatorController> ParseAnimatorController(std::string_view text,
                                                            const std::string& file);

class Animator final : public Component {
    RAGSWING_COMPONENT(Animator, Component)
public:
    Ref<AnimatorController> runtimeAnimatorController;
    float speed = 1;

    /// Swaps the state machine (null stops animating); restarts in its default state.
    void SetController(AnimatorController* controller);

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool v);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float v);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int v);
    /// Jumps to a state (a cross-fade of `fadeSeconds` when positive).
    void Play(std::string_view state, float fadeSeconds = 0);

    /// The state playing (the destination during a cross-fade); empty without a controller.
    std::string currentStateName() const;
    bool isInTransition() const { return next_ >= 0; }
    /// Normalised time of the current state (1 = one pass of its clip).
    float normalizedTime() const;

    void OnEnable() override;
    void Update() override;
    /// Advances the machine by `dt` seconds (Update calls it with the frame time).
    void Advance(float dt);
    static void Reflect(TypeBuilder<Animator>& t);

private:
    void Reset();
    void StartTransition(const AnimatorController::Transition& t);
    bool ConditionsMet(const AnimatorController::Transition& t, float prevNorm, float norm) const;
    void SetTriggerByName(std::string name) { SetTrigger(name); }
    float StateLength(int state) const;
    void SamplePose(int state, float time, ClipBinding& binding, std::vector<PoseSample>& out);
    AnimatorController* bound_ = nullptr;
    std::vector<float> values_;
    int current_ = -1, next_ = -1;
    float time_ = 0, nextTime_ = 0, fade_ = 0, fadeDuration_ = 0;
    // The current state's clip and, during a cross-fade, the next one's: bound to this object's
    // hierarchy, and the pose buffers they sample into, kept from frame to frame.
    ClipBinding currentBinding_, nextBinding_;
    std::vector<PoseSample> currentPose_, nextPose_, blendedPose_;
};

}  // namespace engine
