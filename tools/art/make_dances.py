#!/usr/bin/env python3
"""Writes the character's dances: assets/Resources/Anim/Dance/Dance_<Name>.anim.json (the clip)
and Dance_<Name>.controller.json (a one-state machine that loops it), from the poses below.

  python3 tools/art/make_dances.py

A dance is a loop of `length` seconds; each joint lists its (time, value) keys over one loop. A
joint's Euler curves are written for all three axes (unlisted axes hold 0) so that a player never
mixes a keyed angle with one read back from the joint. Tangents are smooth and wrap round the
loop, so the motion does not jolt where it starts again.

Angles in degrees on the character's joints (Character_Base: it faces +Z, its left at -X):
  arms (LeftArm, RightArm) rest raised at 45 degrees; z turns the left arm out and down (+) and
  the right arm out and down (-); x swings an arm forward (+);
  forearms: x bends the elbow forward (+);
  legs (LeftLeg, RightLeg): x swings a leg back (+) or forward (-); z spreads the left leg (-)
  and the right leg (+); knees: x bends (+);
  Spine, Head: x leans forward (+), y turns, z tilts;
  Hip: the whole body's position (world units, 0 = standing on the landing point) and turn.
"""
import json
from pathlib import Path

OUT = Path(__file__).resolve().parents[2] / "assets" / "Resources" / "Anim" / "Dance"

HIP = "Hip"
SPINE = "Hip/Spine"
HEAD = "Hip/Spine/Head"
L_ARM = "Hip/Spine/LeftShoulder/LeftArm"
R_ARM = "Hip/Spine/RightShoulder/RightArm"
L_FORE = L_ARM + "/LeftForeArm"
R_FORE = R_ARM + "/RightForeArm"
L_LEG = "Hip/LeftLeg"
R_LEG = "Hip/RightLeg"
L_KNEE = L_LEG + "/LeftKnee"
R_KNEE = R_LEG + "/RightKnee"


def beats(length, *values):
    """Keys evenly spread over the loop, the first value repeated at its end."""
    n = len(values)
    return [(length * i / n, v) for i, v in enumerate(values)] + [(length, values[0])]


def disco(L=2.0):
    # Saturday night: the right arm points up to the right, then down across the body, on the
    # beat; the left hand rests low on the hip; the hips sway and the knees give on every beat.
    return {
        (R_ARM, "z"): beats(L, -5, -175, -5, -175),
        (R_ARM, "x"): beats(L, 0, 40, 0, 40),
        (R_FORE, "x"): beats(L, 0, 15, 0, 15),
        (L_ARM, "z"): beats(L, 130, 140, 130, 140),
        (L_FORE, "x"): beats(L, 95, 100, 95, 100),
        (HIP, "z"): beats(L, 14, -14, 14, -14),
        (HIP, "py"): beats(L, 0, -0.1, 0, -0.1, 0, -0.1, 0, -0.1),
        (L_LEG, "x"): beats(L, 0, -20, 0, -20, 0, -20, 0, -20),
        (R_LEG, "x"): beats(L, 0, -20, 0, -20, 0, -20, 0, -20),
        (L_KNEE, "x"): beats(L, 0, 40, 0, 40, 0, 40, 0, 40),
        (R_KNEE, "x"): beats(L, 0, 40, 0, 40, 0, 40, 0, 40),
        (HEAD, "z"): beats(L, -16, 16, -16, 16),
        (SPINE, "z"): beats(L, -10, 10, -10, 10),
    }


def cheer(L=1.0):
    # Jumping jacks: arms up over the head and down to the sides, legs apart and together, a hop
    # on every clap.
    return {
        (L_ARM, "z"): beats(L, 140, -35),
        (R_ARM, "z"): beats(L, -140, 35),
        (L_LEG, "z"): beats(L, 0, -25),
        (R_LEG, "z"): beats(L, 0, 25),
        (HIP, "py"): beats(L, 0, 0.25),
        (L_KNEE, "x"): beats(L, 30, 5),
        (R_KNEE, "x"): beats(L, 30, 5),
        (HEAD, "x"): beats(L, 10, -15),
    }


def twist(L=1.0):
    # The twist: knees well bent, the hips turning one way while the shoulders turn the other,
    # elbows bent and swinging with them, bobbing twice a loop.
    return {
        (HIP, "y"): beats(L, 45, -45),
        (HIP, "z"): beats(L, 8, -8),
        (SPINE, "y"): beats(L, -65, 65),
        (HIP, "py"): beats(L, -0.2, -0.1, -0.2, -0.1),
        (L_LEG, "x"): beats(L, -40, -28, -40, -28),
        (R_LEG, "x"): beats(L, -40, -28, -40, -28),
        (L_KNEE, "x"): beats(L, 75, 55, 75, 55),
        (R_KNEE, "x"): beats(L, 75, 55, 75, 55),
        (SPINE, "x"): beats(L, 15, 15),
        (L_ARM, "z"): beats(L, 95, 95),
        (R_ARM, "z"): beats(L, -95, -95),
        (L_ARM, "x"): beats(L, 55, -35),
        (R_ARM, "x"): beats(L, -35, 55),
        (L_FORE, "x"): beats(L, 100, 100),
        (R_FORE, "x"): beats(L, 100, 100),
    }


def floss(L=1.0):
    # The floss: straight arms swing from one side to the other, one in front of the body and one
    # behind, while the hips swing the opposite way.
    return {
        (L_ARM, "z"): beats(L, 185, 95),
        (R_ARM, "z"): beats(L, -95, -185),
        (L_ARM, "x"): beats(L, 50, -50),
        (R_ARM, "x"): beats(L, -50, 50),
        (HIP, "px"): beats(L, -0.2, 0.2),
        (HIP, "z"): beats(L, -18, 18),
        (SPINE, "z"): beats(L, 20, -20),
        (HEAD, "z"): beats(L, -10, 10),
        (L_KNEE, "x"): beats(L, 10, 25, 10, 25),
        (R_KNEE, "x"): beats(L, 25, 10, 25, 10),
    }


def chicken(L=1.2):
    # The chicken dance: elbows flapping like wings, the head pecking forward, knees bouncing.
    return {
        (L_ARM, "z"): beats(L, 85, 150, 85, 150),
        (R_ARM, "z"): beats(L, -85, -150, -85, -150),
        (L_FORE, "z"): beats(L, -130, -130),
        (R_FORE, "z"): beats(L, 130, 130),
        (HEAD, "x"): beats(L, -5, 40, -5, 40),
        (SPINE, "x"): beats(L, 10, 30, 10, 30),
        (HIP, "py"): beats(L, 0, -0.14, 0, -0.14),
        (L_KNEE, "x"): beats(L, 5, 50, 5, 50),
        (R_KNEE, "x"): beats(L, 5, 50, 5, 50),
        (L_LEG, "x"): beats(L, 0, -25, 0, -25),
        (R_LEG, "x"): beats(L, 0, -25, 0, -25),
    }


DANCES = {"Disco": disco, "Cheer": cheer, "Twist": twist, "Floss": floss, "Chicken": chicken}

AXES = {"x": "localEulerAngles.x", "y": "localEulerAngles.y", "z": "localEulerAngles.z",
        "px": "localPosition.x", "py": "localPosition.y", "pz": "localPosition.z"}


def looped_keys(keys, length):
    """[time, value, in, out] with smooth tangents that wrap round the loop."""
    out = []
    n = len(keys) - 1  # the last key repeats the first
    for i, (t, v) in enumerate(keys):
        j = i % n
        prev_t, prev_v = keys[j - 1] if j > 0 else (keys[n - 1][0] - length, keys[n - 1][1])
        next_t, next_v = keys[j + 1]
        slope = (next_v - prev_v) / (next_t - prev_t)
        out.append([round(t, 4), round(v, 4), round(slope, 4), round(slope, 4)])
    return out


def clip(curves, length):
    paths = sorted({p for p, _ in curves})
    written = []
    for path in paths:
        axes = {a for p, a in curves if p == path}
        groups = [g for g in (("x", "y", "z"), ("px", "py", "pz")) if axes & set(g)]
        for group in groups:
            for axis in group:
                keys = curves.get((path, axis), [(0, 0.0), (length, 0.0)])
                written.append({"path": path, "property": AXES[axis],
                                "keys": looped_keys(keys, length)})
    return {"length": length, "loop": True, "curves": written}


def main():
    OUT.mkdir(parents=True, exist_ok=True)
    for name, make in DANCES.items():
        curves = make()
        length = max(t for keys in curves.values() for t, _ in keys)
        for keys in curves.values():
            assert abs(keys[-1][0] - length) < 1e-6, name
        anim = clip(curves, length)
        (OUT / f"Dance_{name}.anim.json").write_text(json.dumps(anim, indent=1) + "\n")
        controller = {"defaultState": "Dance",
                      "states": [{"name": "Dance", "clip": f"Anim/Dance/Dance_{name}",
                                  "loop": True}]}
        (OUT / f"Dance_{name}.controller.json").write_text(json.dumps(controller, indent=1) + "\n")
        print(f"Dance_{name}: {length} s, {len(anim['curves'])} curves")


if __name__ == "__main__":
    main()
