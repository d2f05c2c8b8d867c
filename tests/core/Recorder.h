/*
 * Logs hooks as "label.Hook" in one list, so a test can compare their order across several
 * objects. The label is read when a hook runs: those that come before a test sets it appear as
 * "r". The list is never emptied here, so each test must clear it.
 */
#pragma once
// A component that writes every hook it receives into a shared journal, for order tests.

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace testing_core {

inline std::vector<std::string>& Journal() {
    // One list for the whole program, created on first use.
    static std::vector<std::string> j;
    return j;
}

class Recorder : public engine::Component {
    RAGSWING_COMPONENT(Recorder, engine::Component)
public:
    std::string label = "r";
    void Awake() override { Journal().push_back(label + ".Awake"); }
    void OnEnable() override { Journal().push_back(label + ".OnEnable"); }
    void Start() override { Journal().push_back(label + ".Start"); }
    void FixedUpdate() override { Journal().push_back(label + ".FixedUpdate"); }
    void Update() override { Journal().push_back(label + ".Update"); }
    void LateUpdate() override { Journal().push_back(label + ".LateUpdate"); }
    void OnDisable() override { Journal().push_back(label + ".OnDisable"); }
    void OnDestroy() override { Journal().push_back(label + ".OnDestroy"); }
    static void Reflect(engine::TypeBuilder<Recorder>& t);
};

}  // namespace testing_core
