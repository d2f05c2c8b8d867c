#!/usr/bin/env python3
"""scripts/check-layers on small trees: one good layout, then one bad include (or one folder the
layout tables miss) per case, each of which must fail naming where and why."""
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check-layers"

# A tree that follows every rule: engine modules in one direction, the game folders bottom to
# top.
GOOD = {
    "engine/base/Log.h": "#include <string>\n",
    "engine/core/Component.h": '#include "engine/base/Log.h"\n',
    "engine/render/Shaders.inc": "",
    "engine/render/Mesh.cpp": '#include "engine/core/Component.h"\n#include "Shaders.inc"\n',
    "engine/devtools/DevOverlay.cpp": '#include "engine/platform/Window.h"\n#include "imgui.h"\n',
    "engine/platform/Window.h": "",
    "engine/devtools/DevOverlay.h": "",
    "game/base/SceneSingleton.h": '#include "engine/core/Component.h"\n#include <functional>\n',
    "game/data/tables/DataManager.h": '#include "game/base/SceneSingleton.h"\n#include <fmt/format.h>\n',
    "game/data/save/UserDataManager.cpp": '#include "game/data/tables/DataManager.h"\n',
    "game/data/ResourceManager.cpp":
        '#include "game/data/save/UserDataManager.h"\n#include "game/data/tables/DataManager.h"\n',
    "game/ui/UIManager.h": '#include "game/data/tables/DataManager.h"\n#include <nlohmann/json.hpp>\n',
    "game/stage/Stage.cpp": '#include "game/ui/UIManager.h"\n// #include "game/core/GameManager.h"\n',
    "game/core/GameManager.cpp":
        '#include "game/stage/Stage.h"\n#include "game/ui/UIManager.h"\n#include "game/base/Delay.h"\n',
    "game/README.md": '#include "game/core/GameManager.h"\n',
}


class CheckLayers(unittest.TestCase):
    def run_on(self, files):
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                path = Path(root) / name
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            done = subprocess.run([sys.executable, str(SCRIPT), root], capture_output=True,
                                  text=True)
            return done.returncode, done.stdout + done.stderr

    def test_a_tree_that_follows_the_rules_passes(self):
        status, output = self.run_on(GOOD)
        self.assertEqual(status, 0, output)

    def test_each_bad_include_fails_naming_file_line_and_include(self):
        cases = [
            ("engine includes game", {"engine/core/Scene.cpp": "#include <vector>\n"
             '#include "game/base/SceneSingleton.h"\n'}, "engine/core/Scene.cpp:2:",
             "the engine knows nothing of the game"),
            ("engine cycle", {"engine/base/Paths.cpp": '#include "engine/core/Component.h"\n'},
             "engine/base/Paths.cpp:1:", "include cycle between engine/base <-> engine/core"),
            ("cycle through three modules",
             {"engine/devtools/Stats.cpp": '#include "engine/render/Mesh.h"\n',
              "engine/render/Frame.cpp": '#include "engine/platform/Window.h"\n',
              "engine/platform/Loop.cpp": '#include "engine/devtools/DevOverlay.h"\n'},
             "engine/render/Frame.cpp:1:",
             "include cycle between engine/devtools <-> engine/platform <-> engine/render"),
            ("base on data", {"game/base/Function.cpp": '#include "game/data/tables/Reward.h"\n'},
             "game/base/Function.cpp:1:", "game/base may include only engine"),
            ("tables on save",
             {"game/data/tables/DataManager.cpp": '#include "game/data/save/UserDataManager.h"\n'},
             "game/data/tables/DataManager.cpp:1:", "game/data/tables may include only"),
            ("save on data services",
             {"game/data/save/UserData.cpp": '#include "game/data/ResourceManager.h"\n'},
             "game/data/save/UserData.cpp:1:", "game/data/save may include only"),
            ("subsystem on core", {"game/ui/UI_Lobby.cpp": '#include "game/core/GameManager.h"\n'},
             "game/ui/UI_Lobby.cpp:1:", "subsystems never include the flow controller"),
            ("subsystem cycle", {"game/ui/UI_Result.cpp": '#include "game/stage/Stage.h"\n'},
             "game/ui/UI_Result.cpp:1:", "include cycle between game/stage <-> game/ui"),
            ("something else in core", {"game/core/Helpers.h": ""}, "game/core/Helpers.h",
             "holds the flow controller (GameManager) alone"),
            ("a library header in the game",
             {"game/data/save/AES256Cipher.cpp": "#include <openssl/evp.h>\n"},
             "game/data/save/AES256Cipher.cpp:1:", "not third-party headers"),
            ("a quoted library header in the game", {"game/ui/Console.cpp": '#include "imgui.h"\n'},
             "game/ui/Console.cpp:1:", "not third-party headers"),
            ("game includes a tool",
             {"game/data/tables/CSVReader.cpp": '#include "tools/ragswing-data/DataCheck.h"\n'},
             "game/data/tables/CSVReader.cpp:1:", "may not include tools/"),
        ]
        for name, changes, where, why in cases:
            with self.subTest(name):
                files = dict(GOOD)
                for file, text in changes.items():
                    files[file] = files.get(file, "") + text
                status, output = self.run_on(files)
                self.assertEqual(status, 1, output)
                self.assertIn(where, output)
                self.assertIn(why, output)

    def test_the_layout_tables_must_name_exactly_the_folders_there_are(self):
        tree = {
            "engine/core/CMakeLists.txt": "", "engine/base/CMakeLists.txt": "",
            "game/base/CMakeLists.txt": "", "game/data/CMakeLists.txt": "",
            "game/data/tables/CMakeLists.txt": "", "game/core/CMakeLists.txt": "",
            "tools/ragswing-data/main.cpp": "",
            "README.md": "# R\n\n| folder | what |\n|---|---|\n"
                         "| `engine/` | modules (`core`, `base`) |\n"
                         "| `game/` | `base`, `data/tables`, `data`, `core`; see `game/README.md` |\n"
                         "| `tools/` | `ragswing-data` |\n\nText.\n",
            "game/README.md": "| folder | what |\n|---|---|\n| `base/` | x |\n"
                              "| `data/tables/` | x |\n| `data/` | x |\n| `core/` | x |\n",
        }
        status, output = self.run_on(tree)
        self.assertEqual(status, 0, output)
        cases = [
            ("a new engine module", {"engine/audio/CMakeLists.txt": ""}, "README.md:",
             "engine modules do not match the tree; not listed: audio"),
            ("a new game folder", {"game/stage/CMakeLists.txt": ""}, "game/README.md:",
             "not listed: stage"),
            ("a new top-level folder", {"docs/x.md": ""}, "README.md:",
             "top-level folders do not match the tree; not listed: docs"),
            ("a new tool", {"tools/ragswing-solver/main.cpp": ""}, "README.md:",
             "tools do not match the tree; not listed: ragswing-solver"),
        ]
        for name, changes, where, why in cases:
            with self.subTest(name):
                status, output = self.run_on({**tree, **changes})
                self.assertEqual(status, 1, output)
                self.assertIn(where, output)
                self.assertIn(why, output)


if __name__ == "__main__":
    unittest.main()
