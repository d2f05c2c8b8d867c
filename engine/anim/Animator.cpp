/*
 * Runs a state machine over clips. The parser turns a controller's names into indexes, and the
 * Animator keeps one float per parameter in the controller's order, which the setters write and
 * the transitions test. Advance works in a fixed order: move time and fire events, finish a
 * running fade or else look for a transition, then sample, blend and apply the pose. A next_ of 0
 * or more means a cross-fade is running, and no transition is tested until it ends.
 */
#include "engine/anim/Animator.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <typeindex>
#include <utility>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"

namespace engine {

// ---- Controller asset --------------------------------------------------------------------------
int AnimatorController::FindState(std::string_view name) const {
    // With duplicate names the first entry wins.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return int(i);
    return -1;
}
int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return int(i);
    return -1;
}

std::unique_ptr<AnimatorController> ParseAnimatorController(std::string_view text,
                                                            const std::string& file) {
    auto fail = [&](const std::string& field, const std::string& what) {
        Log::Error("Animator controller {}: field \"{}\": {}", file, field, what);
        return nullptr;
    };
    JsonError error;
    const std::optional<nlohmann::json> doc = ParseJson(text, error);
    if (!doc) return fail("", "invalid JSON: " + error.Describe());
    const nlohmann::json& j = *doc;
    if (!j.is_object()) return fail("", "not a JSON object");
    auto c = std::make_unique<AnimatorController>();
    // The position found in these lists is cast to the enum, so their order must follow
    // AnimatorParameterType and ConditionMode.
    static const char* kTypes[] = {"Float", "Int", "Bool", "Trigger"};
    static const char* kModes[] = {"If", "IfNot", "Greater", "Less", "Equals", "NotEqual"};
    // Parameters and states are read before transitions because transitions look both up by name.
    // A missing list counts as empty.
    const auto& params = j.value("parameters", nlohmann::json::array());
    for (size_t i = 0; i < params.size(); ++i) {
        const auto& p = params[i];
        std::string f = "parameters[" + std::to_string(i) + "]";
        if (!p.is_object() || !p.value("name", nlohmann::json()).is_string())
            return fail(f, "{\"name\": ..., \"type\": ...}");
        AnimatorController::Parameter par;
        par.name = p["name"];
        std::string type = p.value("type", "Trigger");
        int t = -1;
        for (int k = 0; k < 4; ++k)
            if (type == kTypes[k]) t = k;
        if (t < 0) return fail(f + ".type", "unknown type \"" + type + "\"");
        par.type = AnimatorParameterType(t);
        // Every type is stored as a float: true becomes 1, and a default that is neither boolean
        // nor number becomes 0.
        auto d = p.value("default", nlohmann::json(0));
        par.defaultValue = d.is_boolean()  ? float(d.get<bool>())
                           : d.is_number() ? d.get<float>()
                                           : 0;
        c->parameters.push_back(par);
    }
    const auto& states = j.value("states", nlohmann::json::array());
    if (!states.is_array() || states.empty()) return fail("states", "a non-empty list");
    for (size_t i = 0; i < states.size(); ++i) {
        const auto& s = states[i];
        std::string f = "states[" + std::to_string(i) + "]";
        if (!s.is_object() || !s.value("name", nlohmann::json()).is_string())
            return fail(f, "{\"name\": ..., \"clip\": ...}");
        AnimatorController::State st;
        st.name = s["name"];
        // A state may go without a clip; it then poses nothing and counts as one second long.
        if (auto cl = s.find("clip"); cl != s.end() && !cl->is_null()) {
            if (!cl->is_string()) return fail(f + ".clip", "a resource path");
            st.clip = Resources::Load<AnimationClip>(cl->get<std::string>());
            if (!st.clip) return fail(f + ".clip", "missing clip " + cl->dump());
        }
        st.speed = s.value("speed", 1.0f);
        // The state's own setting overrides the clip's loop flag, so two states can share a clip
        // and end differently.
        st.loop = s.value("loop", st.clip ? st.clip->loop : true);
        c->states.push_back(st);
    }
    if (auto d = j.find("defaultState"); d != j.end()) {
        int idx = d->is_string() ? c->FindState(d->get<std::string>()) : -1;
        if (idx < 0) return fail("defaultState", "no state named " + d->dump());
        c->defaultState = idx;
    }
    const auto& trans = j.value("transitions", nlohmann::json::array());
    for (size_t i = 0; i < trans.size(); ++i) {
        const auto& t = trans[i];
        std::string f = "transitions[" + std::to_string(i) + "]";
        if (!t.is_object()) return fail(f, "an object");
        AnimatorController::Transition tr;
        std::string from = t.value("from", "Any"), to = t.value("to", "");
        // -1 stands for any state, and leaving "from" out means the same. "Any" is therefore taken
        // as a keyword even if a state bears that name.
        tr.from = from == "Any" ? -1 : c->FindState(from);
        if (from != "Any" && tr.from < 0)
            return fail(f + ".from", "no state named \"" + from + "\"");
        tr.to = c->FindState(to);
        if (tr.to < 0) return fail(f + ".to", "no state named \"" + to + "\"");
        // A negative duration becomes 0, which StartTransition treats as a cut.
        tr.duration = std::max(0.0f, t.value("duration", 0.1f));
        if (auto e = t.find("exitTime"); e != t.end()) {
            if (!e->is_number()) return fail(f + ".exitTime", "a number");
            // Exit times count in lengths of the state's clip, not seconds: 0.5 is halfway
            // through.
            tr.hasExitTime = true;
            tr.exitTime = e->get<float>();
        }
        const auto& conds = t.value("conditions", nlohmann::json::array());
        for (size_t k = 0; k < conds.size(); ++k) {
            const auto& cd = conds[k];
            std::string cf = f + ".conditions[" + std::to_string(k) + "]";
            AnimatorController::Condition cond;
            // A condition that is not an object gets -1 and fails on the next line, before value()
            // below could throw on it.
            cond.parameter = cd.is_object() ? c->FindParameter(cd.value("parameter", "")) : -1;
            if (cond.parameter < 0) return fail(cf + ".parameter", "no such parameter");
            std::string mode = cd.value("mode", "If");
            int m = -1;
            for (int q = 0; q < 6; ++q)
                if (mode == kModes[q]) m = q;
            if (m < 0) return fail(cf + ".mode", "unknown mode \"" + mode + "\"");
            cond.mode = ConditionMode(m);
            cond.threshold = cd.value("threshold", 0.0f);
            tr.conditions.push_back(cond);
        }
        // With nothing to test, ConditionsMet would say yes at once and the state would be left on
        // its first frame.
        if (tr.conditions.empty() && !tr.hasExitTime)
            return fail(f, "a transition needs conditions or an exitTime");
        c->transitions.push_back(tr);
    }
    return c;
}

namespace {
// Loading a controller loads its clips too, through the Resources call in the parser.
const bool kRegistered = [] {
    Resources::RegisterLoader(
        std::type_index(typeid(AnimatorController)), {".controller.json"},
        [](const std::string& file, const std::string& path) -> std::unique_ptr<Object> {
            std::ifstream in(file);
            std::stringstream ss;
            ss << in.rdbuf();
            auto c = ParseAnimatorController(ss.str(), file);
            if (c) c->SetName(path);
            return c;
        });
    return true;
}();
}  // namespace

// ---- Animator ----------------------------------------------------------------------------------
void Animator::SetController(AnimatorController* c) {
    runtimeAnimatorController = c;
    // Resetting now rather than in the next Advance lets the caller set parameters of the new
    // controller straight away.
    Reset();
}

void Animator::Reset() {
    AnimatorController* c = runtimeAnimatorController.get();
    bound_ = c;
    values_.clear();
    current_ = next_ = -1;
    time_ = nextTime_ = fade_ = 0;
    if (!c) return;
    // Same order and length as the controller's parameters; the setters and conditions index it
    // without a further check.
    for (const auto& p : c->parameters) values_.push_back(p.defaultValue);
    // Without states this stays -1, and Advance does nothing.
    current_ = c->states.empty() ? -1 : c->defaultState;
}

void Animator::OnEnable() {
    // Enabling starts over: the default state, default parameters, and no fade. Values set before
    // that are lost.
    Reset();
}

namespace {
// Gives -1 for an unknown name or when there is no controller; setters then do nothing and getters
// return false or 0.
int Param(const AnimatorController* c, std::string_view name) {
    return c ? c->FindParameter(name) : -1;
}
}  // namespace

void Animator::SetTrigger(std::string_view n) {
    // The trigger stays up until a transition that tests it starts, or ResetTrigger lowers it. The
    // parameter's type is not checked.
    if (int i = Param(bound_, n); i >= 0) values_[i] = 1;
}
void Animator::ResetTrigger(std::string_view n) {
    if (int i = Param(bound_, n); i >= 0) values_[i] = 0;
}
void Animator::SetBool(std::string_view n, bool v) {
    if (int i = Param(bound_, n); i >= 0) values_[i] = v ? 1.0f : 0.0f;
}
bool Animator::GetBool(std::string_view n) const {
    int i = Param(bound_, n);
    return i >= 0 && values_[i] != 0;
}
void Animator::SetFloat(std::string_view n, float v) {
    if (int i = Param(bound_, n); i >= 0) values_[i] = v;
}
float Animator::GetFloat(std::string_view n) const {
    int i = Param(bound_, n);
    return i >= 0 ? values_[i] : 0;
}
void Animator::SetInteger(std::string_view n, int v) {
    // A float holds whole numbers exactly only up to 16,777,216 in size, so larger ones may be
    // rounded.
    SetFloat(n, float(v));
}

void Animator::Play(std::string_view state, float fade) {
    if (!bound_) return;
    int s = bound_->FindState(state);
    if (s < 0) {
        Log::Warning("Animator on \"{}\": no state \"{}\"", gameObject()->name(), state);
        return;
    }
    // A fade needs a state to fade from. Called during another fade, this replaces the target and
    // starts the fade again from the same current state.
    if (fade > 0 && current_ >= 0) {
        next_ = s;
        nextTime_ = 0;
        fade_ = 0;
        fadeDuration_ = fade;
    } else {
        current_ = s;
        // A cut also drops any fade under way. The new pose is written by the next Advance, not
        // here.
        next_ = -1;
        time_ = 0;
    }
}

std::string Animator::currentStateName() const {
    // During a fade the state being entered is the one reported, here and in normalizedTime.
    int s = next_ >= 0 ? next_ : current_;
    return bound_ && s >= 0 ? bound_->states[s].name : std::string();
}

float Animator::StateLength(int s) const {
    const auto& st = bound_->states[s];
    return st.clip ? st.clip->length : 1;
}

float Animator::normalizedTime() const {
    if (!bound_ || current_ < 0) return 0;
    int s = next_ >= 0 ? next_ : current_;
    // The time is not wrapped when a state loops, so 2.5 means halfway through the third pass.
    return (next_ >= 0 ? nextTime_ : time_) / StateLength(s);
}

bool Animator::ConditionsMet(const AnimatorController::Transition& t, float prevNorm,
                             float norm) const {
    if (t.hasExitTime) {
        // A looping state meets an exit time below 1 once in every pass; otherwise the exit time
        // is met once it has been reached (a one-shot clip waits at its end for the conditions).
        bool reached;
        // Subtracting the exit time puts each crossing on a whole number. For exit time 0.75,
        // going from 1.7 to 1.8 gives floors of 0 and 1, so it is met in that frame.
        if (bound_->states[current_].loop && t.exitTime < 1)
            reached = std::floor(prevNorm - t.exitTime) != std::floor(norm - t.exitTime);
        else if (bound_->states[current_].loop)
            reached = prevNorm < t.exitTime && norm >= t.exitTime;
        else
            reached = norm >= t.exitTime;
        if (!reached) return false;
    }
    // All conditions must hold; alternatives need separate transitions. Equals and NotEqual
    // compare floats exactly, which suits whole numbers better than computed values.
    for (const auto& c : t.conditions) {
        float v = values_[c.parameter];
        bool ok = false;
        switch (c.mode) {
            case ConditionMode::If:
                ok = v != 0;
                break;
            case ConditionMode::IfNot:
                ok = v == 0;
                break;
            case ConditionMode::Greater:
                ok = v > c.threshold;
                break;
            case ConditionMode::Less:
                ok = v < c.threshold;
                break;
            case ConditionMode::Equals:
                ok = v == c.threshold;
                break;
            case ConditionMode::NotEqual:
                ok = v != c.threshold;
                break;
        }
        if (!ok) return false;
    }
    return true;
}

void Animator::StartTransition(const AnimatorController::Transition& t) {
    // Triggers the transition tests are used up by it.
    for (const auto& c : t.conditions)
        if (bound_->parameters[c.parameter].type == AnimatorParameterType::Trigger)
            values_[c.parameter] = 0;
    // A cut takes effect in the same Advance, since the pose is sampled after transitions are
    // handled.
    if (t.duration <= 0) {
        current_ = t.to;
        time_ = 0;
        next_ = -1;
        return;
    }
    next_ = t.to;
    nextTime_ = 0;
    fade_ = 0;
    fadeDuration_ = t.duration;
}

void Animator::Update() {
    Advance(Time::deltaTime());
}

void Animator::Advance(float dt) {
    if (bound_ != runtimeAnimatorController.get()) Reset();  // swapped through the field
    // A dt of 0 is let through: time stands still but the pose is written again.
    if (!bound_ || current_ < 0 || dt < 0) return;
    const auto& states = bound_->states;
    auto step = [&](int s, float& t) {
        // The time before the step is kept because exit times are judged on the stretch crossed in
        // this frame, in clip lengths.
        float len = StateLength(s), before = t;
        t += dt * speed * states[s].speed;
        if (states[s].clip) {
            if (states[s].loop) {
                if (t >= len) {
                    states[s].clip->FireEvents(gameObject(), std::fmod(before, len), len);
                    states[s].clip->FireEvents(gameObject(), -1, std::fmod(t, len));
                } else {
                    states[s].clip->FireEvents(gameObject(), before, t);
                }
            } else {
                // Both ends stop at the length, so once a one-shot clip has finished the span is
                // empty and its events do not repeat.
                states[s].clip->FireEvents(gameObject(), std::min(before, len), std::min(t, len));
            }
        }
        return before / len;
    };
    float prevNorm = step(current_, time_);
    float norm = time_ / StateLength(current_);
    if (next_ >= 0) {
        // The state being entered plays on during the fade and fires its own events alongside the
        // one being left.
        step(next_, nextTime_);
        // Fades run on plain dt, so speed changes how fast the clips play but not how long the
        // blend takes.
        fade_ += dt;
        if (fade_ >= fadeDuration_) {
            current_ = next_;
            time_ = nextTime_;
            next_ = -1;
            // The incoming clip is already bound to its transforms. Swapping keeps that work;
            // otherwise the paths would be looked up again when the fade ends.
            std::swap(currentBinding_, nextBinding_);
        }
    } else {
        // The first match in file order wins, so order sets priority. A trigger raised during a
        // fade waits here until the fade is over.
        for (const auto& t : bound_->transitions) {
            // An any-state transition into the current state is skipped, or it could restart that
            // state over and over. One that names the state as its source may still lead back to
            // it.
            if ((t.from != current_ && t.from != -1) || (t.from == -1 && t.to == current_))
                continue;
            if (ConditionsMet(t, prevNorm, norm)) {
                StartTransition(t);
                break;
            }
        }
    }
    // Pose: the current state, blended towards the next one during a cross-fade.
    SamplePose(current_, time_, currentBinding_, currentPose_);
    if (next_ >= 0) {
        SamplePose(next_, nextTime_, nextBinding_, nextPose_);
        // The weight grows with the fade: 0.05 seconds into a 0.2 second fade gives 0.25.
        BlendPoses(currentPose_, nextPose_,
                   fadeDuration_ > 0 ? std::min(1.0f, fade_ / fadeDuration_) : 1, blendedPose_);
        ApplyPose(blendedPose_);
    } else {
        ApplyPose(currentPose_);
    }
}

void Animator::SamplePose(int s, float t, ClipBinding& binding, std::vector<PoseSample>& out) {
    // Clearing comes before the clip test, so a state without a clip yields an empty pose and not
    // the previous state's values.
    out.clear();
    const auto& st = bound_->states[s];
    if (!st.clip) return;
    binding.Bind(st.clip, gameObject());
    float len = st.clip->length;
    // At 2.25 seconds in a clip of length 1, a looping state samples 0.25 while a one-shot state
    // holds its last frame at 1.
    float ct = st.loop ? std::fmod(t, len) : std::min(t, len);
    st.clip->Sample(binding, ct, out);
}

void Animator::Reflect(TypeBuilder<Animator>& t) {
    // A controller set through this field bypasses SetController; Advance notices the difference
    // and resets. Declaring SetTrigger as a method lets a clip's event call it by name.
    t.Field("controller", &Animator::runtimeAnimatorController)
        .Field("speed", &Animator::speed)
        .Method("SetTrigger", &Animator::SetTriggerByName);
}

RAGSWING_REGISTER_COMPONENT(Animator)

}  // namespace engine
