/*
 * Loads clips from JSON, resolves curve paths to transforms, samples curves into a flat list of
 * channel values, and blends or writes such lists. A player binds first, then samples, blends if
 * two clips are in play, and applies last. Curves and bound targets are matched by index, which is
 * why a binding serves only the clip it was made for. Events take their own route: FireEvents is
 * given a span of time and calls methods by name. The loader registers itself at program start.
 */
#include "engine/anim/AnimationClip.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <typeindex>

#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {
// The index of a name is cast straight to ClipChannel, so both lists must keep the same order;
// ApplyPose also relies on the grouping in threes.
const char* kChannelNames[] = {"localPosition.x",    "localPosition.y",    "localPosition.z",
                               "localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z",
                               "localScale.x",       "localScale.y",       "localScale.z"};
}

bool AnimationClip::ChannelFromName(std::string_view name, ClipChannel& out) {
    for (int i = 0; i < 9; ++i)
        if (name == kChannelNames[i]) return out = ClipChannel(i), true;
    return false;
}

// ---- Binding and sampling ----------------------------------------------------------------------

void ClipBinding::Bind(const AnimationClip* clip, GameObject* root) {
    const uint32_t version = root ? root->transform()->hierarchyVersion() : 0;
    // The size check catches curves added or removed since the last call. A path edited in place
    // passes unnoticed, as only the count is compared.
    if (clip_.get() == clip && root_.get() == root && version_ == version &&
        (!clip || targets_.size() == clip->curves.size()))
        return;
    clip_ = clip;
    root_ = root;
    version_ = version;
    targets_.resize(clip ? clip->curves.size() : 0);  // keeps its capacity for the next clip
    // A path that is not found still takes its slot as null, which keeps targets_[i] in step with
    // curves[i].
    for (size_t i = 0; i < targets_.size(); ++i)
        targets_[i] = root ? root->transform()->Find(clip->curves[i].path) : nullptr;
}

Transform* ClipBinding::target(size_t index) const {
    return index < targets_.size() ? targets_[index].get() : nullptr;
}

void AnimationClip::Sample(const ClipBinding& binding, float time,
                           std::vector<PoseSample>& out) const {
    // Indexes of another clip's binding would pair these curves with the wrong transforms, so such
    // a binding adds nothing to the pose.
    if (binding.clip() != this) return;
    for (size_t i = 0; i < curves.size(); ++i)
        if (Transform* t = binding.target(i))
            out.push_back({t, curves[i].channel, curves[i].curve.Evaluate(time)});
}

void AnimationClip::SampleAnimation(GameObject* root, float time) const {
    ClipBinding binding;
    binding.Bind(this, root);
    std::vector<PoseSample> pose;
    Sample(binding, time, pose);
    ApplyPose(pose);
}

// The span leaves out its start and includes its end, so neighbouring frames share no event: one
// at 0.5 fires for 0.4 to 0.5 and not again for 0.5 to 0.6. Callers pass -1 as the start to take
// in an event at 0.
void AnimationClip::FireEvents(GameObject* root, float from, float to) const {
    if (!root) return;
    for (const AnimationEvent& e : events) {
        if (!(e.time > from && e.time <= to) && !(from == 0 && e.time == 0 && to >= 0)) continue;
        bool handled = false;
        for (Component* comp : root->components()) {
            if (const MethodInfo* m = comp->GetType().FindMethod(e.function)) {
                m->invoke(static_cast<void*>(comp), e.arg);
                handled = true;
            }
        }
        // An event without a taker is reported and passed over; the events after it still run.
        if (!handled)
            Log::Warning("Animation event \"{}\" at {} s: no component of \"{}\" has it",
                         e.function, e.time, root->name());
    }
}

void ApplyPose(const std::vector<PoseSample>& pose) {
    // Group by transform so each one gets one write of position, rotation and scale.
    for (size_t i = 0; i < pose.size(); ++i) {
        Transform* t = pose[i].target;
        bool seen = false;
        // The first sample of a transform gathers all later ones for it, so a transform met
        // earlier in the list is already written.
        for (size_t k = 0; k < i; ++k) seen = seen || pose[k].target == t;
        if (seen) continue;
        // The setters take whole vectors, so the present values fill the gaps: a pose with only
        // localPosition.x writes y and z back as they were.
        Vector3 p = t->localPosition(), s = t->localScale();
        Vector3 e = t->localEulerAngles();
        bool pos = false, rot = false, scl = false;
        for (size_t k = i; k < pose.size(); ++k) {
            if (pose[k].target != t) continue;
            // Channels run in threes, so EulerZ, number 5, lands in e[2].
            int c = int(pose[k].channel);
            float v = pose[k].value;
            if (c < 3)
                p[c] = v, pos = true;
            else if (c < 6)
                e[c - 3] = v, rot = true;
            else
                s[c - 6] = v, scl = true;
        }
        // Only the parts the pose names are written; a clip that moves an object leaves its
        // rotation and scale untouched.
        if (pos) t->SetLocalPosition(p);
        if (rot) t->SetLocalEulerAngles(e);
        if (scl) t->SetLocalScale(s);
    }
}

std::vector<PoseSample> BlendPoses(const std::vector<PoseSample>& a,
                                   const std::vector<PoseSample>& b, float t) {
    std::vector<PoseSample> out;
    BlendPoses(a, b, t, out);
    return out;
}

void BlendPoses(const std::vector<PoseSample>& a, const std::vector<PoseSample>& b, float t,
                std::vector<PoseSample>& out) {
    // The output is overwritten before b is read, so it must be a different vector from both
    // inputs.
    out.assign(a.begin(), a.end());
    for (const PoseSample& s : b) {
        bool merged = false;
        for (PoseSample& o : out)
            if (o.target == s.target && o.channel == s.channel) {
                float from = o.value, to = s.value;
                if (int(s.channel) >= 3 && int(s.channel) < 6) {
                    // Angles blend the short way round.
                    float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
                    o.value = from + d * t;
                } else {
                    o.value = from + (to - from) * t;
                }
                merged = true;
            }
        // A channel that only b has goes in at full value whatever t is, so it shows from the
        // first frame of a fade.
        if (!merged) out.push_back(s);
    }
}

// ---- Asset files -------------------------------------------------------------------------------
std::unique_ptr<AnimationClip> ParseAnimationClip(std::string_view text, const std::string& file) {
    // The null it returns converts to an empty pointer, so each check can log and leave in one
    // statement, and the half-built clip is freed.
    auto fail = [&](const std::string& field, const std::string& what) {
        Log::Error("Animation clip {}: field \"{}\": {}", file, field, what);
        return nullptr;
    };
    JsonError error;
    const std::optional<nlohmann::json> doc = ParseJson(text, error);
    if (!doc) return fail("", "invalid JSON: " + error.Describe());
    const nlohmann::json& j = *doc;
    if (!j.is_object()) return fail("", "not a JSON object");
    auto clip = std::make_unique<AnimationClip>();
    if (auto it = j.find("length"); it != j.end()) {
        // Players divide by the length and take remainders by it, so zero must not get through.
        if (!it->is_number() || it->get<float>() <= 0) return fail("length", "a positive number");
        clip->length = it->get<float>();
    }
    if (auto it = j.find("loop"); it != j.end()) {
        if (!it->is_boolean()) return fail("loop", "true or false");
        clip->loop = it->get<bool>();
    }
    if (auto it = j.find("curves"); it != j.end()) {
        if (!it->is_array()) return fail("curves", "a list");
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& c = (*it)[i];
            std::string field = "curves[" + std::to_string(i) + "]";
            if (!c.is_object()) return fail(field, "an object");
            ClipCurve cc;
            cc.path = c.value("path", "");
            if (!AnimationClip::ChannelFromName(c.value("property", ""), cc.channel))
                return fail(field + ".property", "unknown property " + c.value("property", "\"\""));
            std::vector<Keyframe> keys;
            std::vector<bool> autoTangent;
            auto k = c.find("keys");
            if (k == c.end() || !k->is_array()) return fail(field + ".keys", "a list of keys");
            for (size_t n = 0; n < k->size(); ++n) {
                const auto& key = (*k)[n];
                // A key is two numbers, as in [0.5, 45], or four with both tangents; three are
                // refused. The types are checked before any number is read.
                bool ok = key.is_array() && (key.size() == 2 || key.size() == 4);
                for (size_t e = 0; ok && e < key.size(); ++e) ok = key[e].is_number();
                if (!ok)
                    return fail(field + ".keys[" + std::to_string(n) + "]",
                                "[time, value(, inTangent, outTangent)]");
                Keyframe kf{key[0].get<float>(), key[1].get<float>(), 0, 0};
                if (key.size() == 4) kf.inTangent = key[2], kf.outTangent = key[3];
                keys.push_back(kf);
                autoTangent.push_back(key.size() == 2);
            }
            // Keys given without tangents get smooth ones (the slope between their neighbours).
            for (size_t n = 0; n < keys.size(); ++n) {
                if (!autoTangent[n] || keys.size() < 2) continue;
                // The end keys use themselves as the missing neighbour. For [0, 0], [0.5, 45], [1,
                // 0] the slopes are 45 / 0.5 = 90, then 0 / 1 = 0, then -90. Neighbours are taken
                // in file order, since sorting happens only when the curve is built, so keys
                // should be listed by time.
                size_t a = n > 0 ? n - 1 : n, b = n + 1 < keys.size() ? n + 1 : n;
                float dt = keys[b].time - keys[a].time;
                float slope = dt > 0 ? (keys[b].value - keys[a].value) / dt : 0;
                keys[n].inTangent = keys[n].outTangent = slope;
            }
            cc.curve = AnimationCurve(std::move(keys));
            clip->curves.push_back(std::move(cc));
        }
    }
    if (auto it = j.find("events"); it != j.end()) {
        if (!it->is_array()) return fail("events", "a list");
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& e = (*it)[i];
            std::string field = "events[" + std::to_string(i) + "]";
            // A missing time reads as JSON null and fails the number test. The function must be
            // known to exist before it is indexed, because indexing a const object with an absent
            // key is undefined.
            if (!e.is_object() || !e.contains("function") || !e["function"].is_string() ||
                !e.value("time", nlohmann::json()).is_number())
                return fail(field, "{\"time\": seconds, \"function\": name}");
            AnimationEvent ev;
            ev.time = e["time"].get<float>();
            ev.function = e["function"].get<std::string>();
            if (auto a = e.find("arg"); a != e.end()) {
                // Integers are tested before numbers in general, as they pass both tests: 2 stays
                // an integer and 2.0 becomes a float.
                if (a->is_boolean())
                    ev.arg = a->get<bool>();
                else if (a->is_number_integer())
                    ev.arg = a->get<int>();
                else if (a->is_number())
                    ev.arg = a->get<float>();
                else if (a->is_string())
                    ev.arg = a->get<std::string>();
                else
                    return fail(field + ".arg", "a bool, number or string");
            }
            clip->events.push_back(std::move(ev));
        }
    }
    return clip;
}

namespace {
// Initialising this constant registers the loader, so it happens before anything can ask for a
// clip from main.
const bool kRegistered = [] {
    Resources::RegisterLoader(
        std::type_index(typeid(AnimationClip)), {".anim.json"},
        [](const std::string& file, const std::string& path) -> std::unique_ptr<Object> {
            // A file that cannot be opened reaches the parser as empty text.
            std::ifstream in(file);
            std::stringstream ss;
            ss << in.rdbuf();
            auto c = ParseAnimationClip(ss.str(), file);
            if (c) c->SetName(path);
            return c;
        });
    return true;
}();
}  // namespace

}  // namespace engine
