#pragma once
// The project's physics settings, read from two files under <assets>/ProjectSettings/:
//
//   Layers.json   {"layers": [32 names by index, "" for unnamed],
//                  "tags": ["Untagged", "Player", ...],
//                  "collisionMatrix": {"ignore": [["LayerA", "LayerB"], ...]}}
//                 Every pair of layers collides unless listed under "ignore" (a layer may be
//                 paired with itself). Unknown layer names are logged and skipped.
//   Physics.json  {"gravity": [0, -9.81, 0], "solverIterations": 10, "bounceThreshold": 2,
//                  "sleepLinearVelocity": 0.1, "sleepAngularVelocity": 0.15,
//                  "maxAngularVelocity": 7, "queriesHitTriggers": true}
//
// A missing or malformed file or field is logged once (file and field named) and the defaults
// below stand in for it.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"

namespace engine {

struct PhysicsSettings {
    static constexpr int kLayerCount = 32;

    Vector3 gravity{0.0f, -9.81f, 0.0f};  ///< world units per second squared
    int solverIterations = 10;            ///< constraint solver passes per step
    float bounceThreshold = 2.0f;         ///< world units per second; slower impacts do not bounce
    float sleepLinearVelocity = 0.1f;     ///< world units per second below which a body may sleep
    float sleepAngularVelocity = 0.15f;   ///< radians per second below which a body may sleep
    float maxAngularVelocity = 7.0f;      ///< radians per second; new bodies' default cap
    bool queriesHitTriggers = true;

    std::array<std::string, kLayerCount> layerNames;
    std::vector<std::string> tags;
    /// Bit b of collisionMasks[a] is set when layers a and b collide (kept symmetric).
    std::array<uint32_t, kLayerCount> collisionMasks;

    PhysicsSettings();

    bool LayersCollide(int a, int b) const {
        return (collisionMasks[static_cast<size_t>(a & 31)] >> (b & 31)) & 1u;
    }
    void SetLayersCollide(int a, int b, bool collide);
    int NameToLayer(std::string_view name) const;

    /// Reads both files; missing parts keep their defaults (each problem logged).
    static PhysicsSettings Load(const std::filesystem::path& layersFile,
                                const std::filesystem::path& physicsFile);
    /// The project's settings from <assets>/ProjectSettings/, read once per process.
    static const PhysicsSettings& Project();
    static std::filesystem::path LayersFile();
    static std::filesystem::path PhysicsFile();
};

}  // namespace engine
