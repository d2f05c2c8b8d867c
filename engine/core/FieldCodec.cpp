/*
 * Moves reflected values between memory and JSON. The record functions walk a TypeInfo's field
 * list, find each field's storage with its access function and call the operations that
 * TypeBuilder stored for it, so nested records and lists recurse through the same path. Read
 * problems go to the ReadContext and come back as false. Quaternion and Color accept two JSON
 * forms but write one.
 */
#include "engine/core/FieldCodec.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {

namespace detail {

// Splits the text of the enum's name list at commas and numbers the names from 0: "Day, Night"
// gives 0 Day and 1 Night. A blank piece is dropped without using up a number, so a trailing comma
// is harmless.
EnumInfo MakeEnumInfo(const char* typeName, const char* names) {
    EnumInfo info;
    info.typeName = typeName;
    std::string cur;
    int64_t value = 0;
    auto flush = [&] {
        size_t b = cur.find_first_not_of(" \t\n");
        size_t e = cur.find_last_not_of(" \t\n");
        if (b != std::string::npos) info.values.emplace_back(value++, cur.substr(b, e - b + 1));
        cur.clear();
    };
    for (const char* p = names; *p; ++p) {
        if (*p == ',')
            flush();
        else
            cur.push_back(*p);
    }
    // The last name has no comma after it, so it is still waiting in cur.
    flush();
    return info;
}

std::string DescribeJson(const nlohmann::json& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a bool";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "a list";
        case nlohmann::json::value_t::object:
            return "an object";
        case nlohmann::json::value_t::number_float:
            return "a number";
        default:
            return "an integer";
    }
}

void TypeMismatch(ReadContext& ctx, const char* expected, const nlohmann::json& got) {
    ctx.Error(std::string("expected ") + expected + ", got " + DescribeJson(got));
}

bool ToFloat(const nlohmann::json& j, float& out) {
    if (!j.is_number()) return false;
    const double value = j.get<double>();
    // Tested as a double, before narrowing: 1e39 is refused here, while 1e38 passes.
    if (std::fabs(value) > std::numeric_limits<float>::max()) return false;
    out = static_cast<float>(value);
    return true;
}

// Fills out as it goes, so a failure at a later element leaves the earlier ones written. Callers
// pass a local array and copy it to the field only on success.
bool ReadFloats(const nlohmann::json& j, float* out, int n, ReadContext& ctx, const char* what) {
    if (!j.is_array() || static_cast<int>(j.size()) != n) {
        ctx.Error(std::string("expected ") + what + " as a list of " + std::to_string(n) +
                  " numbers");
        return false;
    }
    for (int i = 0; i < n; ++i) {
        if (!j[i].is_number()) {
            ctx.Error(std::string("expected ") + what + " as a list of " + std::to_string(n) +
                      " numbers");
            return false;
        }
        if (!ToFloat(j[i], out[i])) {
            ctx.Error(std::string(what) + ": the number " + j[i].dump() +
                      " is beyond the range of a float");
            return false;
        }
    }
    return true;
}

// Fields that the JSON leaves out keep the value the record already has, normally its default.
// Unknown keys are errors, which catches misspelt names.
bool ReadRecord(const TypeInfo& info, void* record, const nlohmann::json& j, ReadContext& ctx) {
    if (!j.is_object()) return TypeMismatch(ctx, "an object", j), false;
    bool ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const FieldInfo* f = info.FindField(it.key());
        if (!f) {
            ctx.Error("unknown field \"" + it.key() + "\" of " + info.name);
            ok = false;
            continue;
        }
        ctx.PushField(f->name);
        // The read stands before "&& ok" so that it still runs after an earlier failure; one load
        // then reports the problems of all fields. The push and pop around it keep the field path
        // in messages correct.
        ok = f->ops.read(f->access(record), it.value(), ctx) && ok;
        ctx.PopField();
    }
    return ok;
}

void WriteRecord(const TypeInfo& info, const void* record, nlohmann::json& out, WriteContext& ctx) {
    out = nlohmann::json::object();
    // Indexing out by a new name inserts a null entry, which the field's write then fills. The
    // const_cast is there because access takes a mutable pointer; write receives it as const
    // again.
    for (const FieldInfo& f : info.fields)
        f.ops.write(f.access(const_cast<void*>(record)), out[f.name], ctx);
}

// Both pointers must be records of the type info describes, since access applies the same member
// offsets to each. Object references are copied as they are and still point at the source's
// objects until RemapRecord runs.
void CopyRecord(const TypeInfo& info, void* dst, const void* src) {
    for (const FieldInfo& f : info.fields)
        f.ops.copy(f.access(dst), f.access(const_cast<void*>(src)));
}

void RemapRecord(const TypeInfo& info, void* record, const RemapContext& ctx) {
    // remap is set only for field types whose codec has a Remap, such as references and lists of
    // them; it is empty for numbers and strings.
    for (const FieldInfo& f : info.fields)
        if (f.ops.remap) f.ops.remap(f.access(record), ctx);
}

}  // namespace detail

bool FieldCodec<Quaternion>::Read(Quaternion& f, const nlohmann::json& j, ReadContext& ctx) {
    // An object lacking one of the four parts falls through to the list form and gets that form's
    // error message.
    if (j.is_object() && j.contains("x") && j.contains("y") && j.contains("z") && j.contains("w")) {
        float q[4];
        int i = 0;
        for (const char* k : {"x", "y", "z", "w"})
            if (!detail::ToFloat(j[k], q[i++]))
                return ctx.Error("quaternion parts must be numbers within the float range"), false;
        // Hand-written parts rarely have unit length, so they are scaled to a proper rotation.
        f = Quaternion(q[0], q[1], q[2], q[3]).normalized();
        return true;
    }
    float e[3];
    if (!detail::ReadFloats(j, e, 3, ctx, "Euler angles [x, y, z] in degrees")) return false;
    f = Quaternion::Euler(e[0], e[1], e[2]);
    return true;
}

void FieldCodec<Quaternion>::Write(const Quaternion& f, nlohmann::json& out, WriteContext&) {
    Vector3 e = f.eulerAngles();
    out = nlohmann::json::array({e.x, e.y, e.z});
}

bool FieldCodec<Color>::Read(Color& f, const nlohmann::json& j, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        // Alpha starts opaque for the six-digit form: "#FF8000" gives r 1, g 128/255 (about 0.5),
        // b 0 and a 1.
        unsigned r = 0, g = 0, b = 0, a = 255;
        int n = 0;
        if (s.size() == 7 && s[0] == '#')
            n = std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b);
        else if (s.size() == 9 && s[0] == '#')
            n = std::sscanf(s.c_str() + 1, "%2x%2x%2x%2x", &r, &g, &b, &a);
        if (n < 3) return ctx.Error("colour \"" + s + "\" is not #RRGGBB or #RRGGBBAA"), false;
        f = Color(r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f);
        return true;
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        // The preset fourth value makes a three-number list opaque.
        float v[4] = {0, 0, 0, 1};
        if (!detail::ReadFloats(j, v, static_cast<int>(j.size()), ctx, "a colour")) return false;
        f = Color(v[0], v[1], v[2], v[3]);
        return true;
    }
    return detail::TypeMismatch(ctx, "a colour [r, g, b(, a)] or \"#RRGGBB\"", j), false;
}

void FieldCodec<Color>::Write(const Color& f, nlohmann::json& out, WriteContext&) {
    out = nlohmann::json::array({f.r, f.g, f.b, f.a});
}

}  // namespace engine
