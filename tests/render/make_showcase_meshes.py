#!/usr/bin/env python3
"""Writes the showcase's glTF meshes (run from the repository root):
  assets/Resources/Meshes/Showcase/Bendy.gltf  a tube on two bones (BendRoot at the base, BendTip
                                               halfway up), for the skinned-mesh demo
  assets/Resources/Meshes/Showcase/Gem.gltf    a faceted gem, a plain mesh
glTF is right-handed with counter-clockwise front faces; the engine's importer converts."""
import base64, json, math, struct

def cross(a, b): return (a[1]*b[2]-a[2]*b[1], a[2]*b[0]-a[0]*b[2], a[0]*b[1]-a[1]*b[0])
def sub(a, b): return tuple(x - y for x, y in zip(a, b))
def dot(a, b): return sum(x * y for x, y in zip(a, b))

def fix_winding(pos, nrm, tris):
    out = []
    for a, b, c in tris:
        n = cross(sub(pos[b], pos[a]), sub(pos[c], pos[a]))
        avg = tuple(nrm[a][i] + nrm[b][i] + nrm[c][i] for i in range(3))
        out.append((a, b, c) if dot(n, avg) >= 0 else (a, c, b))
    return out

def write(path, pos, nrm, tris, joints=None, weights=None, ibms=None, names=None, color=None):
    blob = b''
    views, accessors = [], []
    def add(data, target, comp, count, typ, mn=None, mx=None):
        nonlocal blob
        while len(blob) % 4: blob += b'\0'
        views.append({"buffer": 0, "byteOffset": len(blob), "byteLength": len(data), **({"target": target} if target else {})})
        acc = {"bufferView": len(views) - 1, "componentType": comp, "count": count, "type": typ}
        if mn is not None: acc["min"], acc["max"] = mn, mx
        accessors.append(acc)
        blob += data
        return len(accessors) - 1
    flat = lambda rows: [v for r in rows for v in r]
    p = add(struct.pack(f'<{len(pos)*3}f', *flat(pos)), 34962, 5126, len(pos), "VEC3",
            [min(v[i] for v in pos) for i in range(3)], [max(v[i] for v in pos) for i in range(3)])
    n = add(struct.pack(f'<{len(nrm)*3}f', *flat(nrm)), 34962, 5126, len(nrm), "VEC3")
    attrs = {"POSITION": p, "NORMAL": n}
    if joints:
        attrs["JOINTS_0"] = add(struct.pack(f'<{len(joints)*4}H', *flat(joints)), 34962, 5123, len(joints), "VEC4")
        attrs["WEIGHTS_0"] = add(struct.pack(f'<{len(weights)*4}f', *flat(weights)), 34962, 5126, len(weights), "VEC4")
    i = add(struct.pack(f'<{len(tris)*3}I', *flat(tris)), 34963, 5125, len(tris) * 3, "SCALAR")
    doc = {"asset": {"version": "2.0", "generator": "ragswing showcase script"},
           "scene": 0, "scenes": [{"nodes": [0]}],
           "meshes": [{"primitives": [{"attributes": attrs, "indices": i, **({"material": 0} if color else {})}]}]}
    if color:
        doc["materials"] = [{"name": "Gem", "pbrMetallicRoughness": {"baseColorFactor": color}}]
    if joints:
        ibm = add(struct.pack(f'<{len(ibms)*16}f', *flat(ibms)), None, 5126, len(ibms), "MAT4")
        doc["nodes"] = [{"name": "Mesh", "mesh": 0, "skin": 0, "children": [1]},
                        {"name": names[0], "children": [2]},
                        {"name": names[1], "translation": [0, 1, 0]}]
        doc["skins"] = [{"joints": [1, 2], "inverseBindMatrices": ibm}]
    else:
        doc["nodes"] = [{"name": "Mesh", "mesh": 0}]
    doc["accessors"], doc["bufferViews"] = accessors, views
    doc["buffers"] = [{"byteLength": len(blob), "uri": "data:application/octet-stream;base64," + base64.b64encode(blob).decode()}]
    with open(path, "w") as f: json.dump(doc, f, indent=1)

def bendy():
    seg, rings, radius, height = 16, 16, 0.25, 2.0
    pos, nrm, joints, weights, tris = [], [], [], [], []
    for r in range(rings + 1):
        y = height * r / rings
        w_tip = min(1.0, max(0.0, (y - 0.7) / 0.6))  # blend over 0.7..1.3
        for s in range(seg + 1):
            a = 2 * math.pi * s / seg
            pos.append((math.cos(a) * radius, y, math.sin(a) * radius))
            nrm.append((math.cos(a), 0.0, math.sin(a)))
            joints.append((0, 1, 0, 0)); weights.append((1 - w_tip, w_tip, 0, 0))
    row = seg + 1
    for r in range(rings):
        for s in range(seg):
            a = r * row + s
            tris += [(a, a + 1, a + row + 1), (a, a + row + 1, a + row)]
    # A cap on top (on the tip bone).
    c = len(pos); pos.append((0, height, 0)); nrm.append((0, 1, 0)); joints.append((1, 0, 0, 0)); weights.append((1, 0, 0, 0))
    first = len(pos)
    for s in range(seg + 1):
        a = 2 * math.pi * s / seg
        pos.append((math.cos(a) * radius, height, math.sin(a) * radius)); nrm.append((0, 1, 0))
        joints.append((1, 0, 0, 0)); weights.append((1, 0, 0, 0))
    tris += [(c, first + s, first + s + 1) for s in range(seg)]
    tris = fix_winding(pos, nrm, tris)
    ident = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1]
    tip = [1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -1, 0, 1]  # inverse of a translation by +1 y
    write("assets/Resources/Meshes/Showcase/Bendy.gltf", pos, nrm, tris, joints, weights, [ident, tip], ["BendRoot", "BendTip"])

def gem():
    pos, nrm, tris = [], [], []
    top, bottom, ring = (0, 0.9, 0), (0, -0.6, 0), []
    k = 8
    for s in range(k):
        a = 2 * math.pi * s / k
        ring.append((math.cos(a) * 0.6, 0.2, math.sin(a) * 0.6))
    faces = []
    for s in range(k):
        faces.append((top, ring[s], ring[(s + 1) % k]))
        faces.append((bottom, ring[(s + 1) % k], ring[s]))
    for f in faces:  # flat shading: own vertices per face
        n = cross(sub(f[1], f[0]), sub(f[2], f[0]))
        centre = tuple(sum(v[i] for v in f) / 3 for i in range(3))
        if dot(n, centre) < 0: n = tuple(-x for x in n)
        l = math.sqrt(dot(n, n)); n = tuple(x / l for x in n)
        base = len(pos)
        pos += list(f); nrm += [n, n, n]
        tris.append((base, base + 1, base + 2))
    tris = fix_winding(pos, nrm, tris)
    write("assets/Resources/Meshes/Showcase/Gem.gltf", pos, nrm, tris, color=[0.25, 0.84, 0.69, 1.0])

bendy(); gem()
