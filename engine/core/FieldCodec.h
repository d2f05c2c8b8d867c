#pragma once
// Field codecs: how each field type reads from prefab JSON, writes back, copies on clone and
// remaps references. Include this in the .cpp that defines a type's Reflect (it pulls in the full
// JSON library); headers only need engine/core/TypeInfo.h.
//
// JSON forms: numbers, bools, strings; enums by name; vectors as [x, y(, z(, w))]; quaternions as
// Euler degrees [x, y, z] (or {"x","y","z","w"}); colours as [r, g, b(, a)] in 0..1 or
// "#RRGGBB(AA)"; lists as arrays; records as objects; object references as {"ref": "Child/Path"}
// (inside the same file, "" being the file's root) or {"asset": "Prefabs/Stage/Stage01"} (a
// resource path); null.
//
// Index: 1. contexts  2. enum names  3. codecs  4. TypeBuilder  5. registration

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

// ==== 1. Contexts ===============================================================================

/// What a codec may ask of the loader while reading one file.
class ReadContext {
public:
    virtual ~ReadContext() = default;
    /// Reports a problem with the field being read; the loader logs one line naming the file, the
    /// object path and the field path, and the load fails.
    virtual void Error(std::string_view message) = 0;
    /// Nested field names ("steps", "[2]", "time") for error messages.
    virtual void PushField(std::string_view name) = 0;
    virtual void PopField() = 0;
    /// Binds an in-file reference once the whole tree exists. `bind` returns false when the object
    /// at `path` lacks what the field needs (the loader reports it).
    virtual void RequestRef(std::string path, std::function<bool(GameObject*)> bind) = 0;
};

/// What a codec may ask while writing an object tree back to JSON.
class WriteContext {
public:
    virtual ~WriteContext() = default;
    /// Path of `obj`'s game object inside the tree being written, or nullopt when outside it.
    virtual std::optional<std::string> PathOf(const Object* obj) = 0;
};

/// Maps objects of a cloned tree to their clones; objects outside the tree map to themselves.
class RemapContext {
public:
    virtual ~RemapContext() = default;
    virtual Object* Map(Object* source) const = 0;
};

// ==== 2. Enum names =============================================================================

/// Specialise for each enum used as a field or call argument, or declare it with RAGSWING_ENUM.
template <class E>
struct EnumTraits;  // static const EnumInfo& Info();

namespace detail {
EnumInfo MakeEnumInfo(const char* typeName, const char* commaSeparatedNames);
}

}  // namespace engine

/// Declares names for a contiguous enum (values 0, 1, 2, ... in order), e.g.
/// `enum class SkyboxType { Day, Night };  RAGSWING_ENUM(SkyboxType, Day, Night)` at namespace
/// scope.
#define RAGSWING_ENUM(Type, ...)                                     \
    template <>                                                      \
    struct engine::EnumTraits<Type> {                                \
        static const ::engine::EnumInfo& Info() {                    \
            static const ::engine::EnumInfo info =                   \
                ::engine::detail::MakeEnumInfo(#Type, #__VA_ARGS__); \
            return info;                                             \
        }                                                            \
    };

namespace engine {

// ==== 3. Codecs =================================================================================

template <class F, class = void>
struct FieldCodec;

template <class F>
inline constexpr bool kHasCodec = requires {
    FieldCodec<F>::kKind;
};

namespace detail {
/// A JSON number as a float; false when `j` is not a number or lies beyond the float range (it
/// would turn infinite, and an infinity cannot be written back as JSON).
bool ToFloat(const nlohmann::json& j, float& out);
bool ReadFloats(const nlohmann::json& j, float* out, int n, ReadContext& ctx, const char* what);
void TypeMismatch(ReadContext& ctx, const char* expected, const nlohmann::json& got);
/// "a string", "a list", ... for error messages.
std::string DescribeJson(const nlohmann::json& j);
}  // namespace detail

template <>
struct FieldCodec<bool> {
    static constexpr FieldKind kKind = FieldKind::Bool;
    static constexpr const char* kName = "bool";
    static bool Read(bool& f, const nlohmann::json& j, ReadContext& ctx) {
        if (!j.is_boolean()) return detail::TypeMismatch(ctx, "a bool", j), false;
        f = j.get<bool>();
        return true;
    }
    static void Write(const bool& f, nlohmann::json& out, WriteContext&) { out = f; }
};

template <class I>
struct FieldCodec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static constexpr FieldKind kKind = FieldKind::Int;
    static constexpr const char* kName = "int";
    static bool Read(I& f, const nlohmann::json& j, ReadContext& ctx) {
        if (!j.is_number_integer()) return detail::TypeMismatch(ctx, "an integer", j), false;
        // A value the field cannot hold is an error, not a silently wrapped number.
        const bool fits = j.is_number_unsigned() ? std::in_range<I>(j.get<uint64_t>())
                                                 : std::in_range<I>(j.get<int64_t>());
        if (!fits)
            return ctx.Error("integer " + j.dump() + " is out of range for this field"), false;
        f = j.get<I>();
        return true;
    }
    static void Write(const I& f, nlohmann::json& out, WriteContext&) { out = f; }
};

template <class R>
struct FieldCodec<R, std::enable_if_t<std::is_floating_point_v<R>>> {
    static constexpr FieldKind kKind =
        std::is_same_v<R, float> ? FieldKind::Float : FieldKind::Double;
    static constexpr const char* kName = std::is_same_v<R, float> ? "float" : "double";
    static bool Read(R& f, const nlohmann::json& j, ReadContext& ctx) {
        if (!j.is_number()) return detail::TypeMismatch(ctx, "a number", j), false;
        if constexpr (std::is_same_v<R, float>) {
            if (!detail::ToFloat(j, f))
                return ctx.Error("the number " + j.dump() + " is beyond the range of a float"),
                       false;
        } else {
            f = j.get<R>();
        }
        return true;
    }
    static void Write(const R& f, nlohmann::json& out, WriteContext&) { out = f; }
};

template <>
struct FieldCodec<std::string> {
    static constexpr FieldKind kKind = FieldKind::String;
    static constexpr const char* kName = "string";
    static bool Read(std::string& f, const nlohmann::json& j, ReadContext& ctx) {
        if (!j.is_string()) return detail::TypeMismatch(ctx, "a string", j), false;
        f = j.get<std::string>();
        return true;
    }
    static void Write(const std::string& f, nlohmann::json& out, WriteContext&) { out = f; }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr FieldKind kKind = FieldKind::Enum;
    static constexpr const char* kName = "enum";
    static bool Read(E& f, const nlohmann::json& j, ReadContext& ctx) {
        const EnumInfo& info = EnumTraits<E>::Info();
        int64_t v = 0;
        if (j.is_string() && info.ValueOf(j.get<std::string>(), v)) {
            f = static_cast<E>(v);
            return true;
        }
        if (j.is_string())
            return ctx.Error("unknown " + info.typeName + " value \"" + j.get<std::string>() +
                             "\""),
                   false;
        return detail::TypeMismatch(ctx, "an enum name", j), false;
    }
    static void Write(const E& f, nlohmann::json& out, WriteContext&) {
        const std::string* n = EnumTraits<E>::Info().NameOf(static_cast<int64_t>(f));
        if (n)
            out = *n;
        else
            out = static_cast<int64_t>(f);
    }
};

#define RAGSWING_FLOAT_VECTOR_CODEC(Type, N, Kind, ...)                        \
    template <>                                                                \
    struct FieldCodec<Type> {                                                  \
        static constexpr FieldKind kKind = Kind;                               \
        static constexpr const char* kName = #Type;                            \
        static bool Read(Type& f, const nlohmann::json& j, ReadContext& ctx) { \
            float v[N];                                                        \
            if (!detail::ReadFloats(j, v, N, ctx, #Type)) return false;        \
            float* dst[] = {__VA_ARGS__};                                      \
            for (int i = 0; i < N; ++i) *dst[i] = v[i];                        \
            return true;                                                       \
        }                                                                      \
        static void Write(const Type& f, nlohmann::json& out, WriteContext&) { \
            const float* src[] = {__VA_ARGS__};                                \
            out = nlohmann::json::array();                                     \
            for (int i = 0; i < N; ++i) out.push_back(*src[i]);                \
        }                                                                      \
    };
RAGSWING_FLOAT_VECTOR_CODEC(Vector2, 2, FieldKind::Vector2, &f.x, &f.y)
RAGSWING_FLOAT_VECTOR_CODEC(Vector3, 3, FieldKind::Vector3, &f.x, &f.y, &f.z)
RAGSWING_FLOAT_VECTOR_CODEC(Vector4, 4, FieldKind::Vector4, &f.x, &f.y, &f.z, &f.w)
#undef RAGSWING_FLOAT_VECTOR_CODEC

template <>
struct FieldCodec<Quaternion> {
    static constexpr FieldKind kKind = FieldKind::Quaternion;
    static constexpr const char* kName = "Quaternion";
    static bool Read(Quaternion& f, const nlohmann::json& j, ReadContext& ctx);
    static void Write(const Quaternion& f, nlohmann::json& out, WriteContext&);
};

template <>
struct FieldCodec<Color> {
    static constexpr FieldKind kKind = FieldKind::Color;
    static constexpr const char* kName = "Color";
    static bool Read(Color& f, const nlohmann::json& j, ReadContext& ctx);
    static void Write(const Color& f, nlohmann::json& out, WriteContext&);
};

/// References: in-file by path, assets by resource path.
template <class T>
struct FieldCodec<Ref<T>> {
    static constexpr FieldKind kKind = FieldKind::ObjectRef;
    static constexpr const char* kName = "Ref";
    static bool Read(Ref<T>& f, const nlohmann::json& j, ReadContext& ctx) {
        if (j.is_null()) return f = nullptr, true;
        if (!j.is_object())
            return detail::TypeMismatch(ctx, "{\"ref\": path} or {\"asset\": path}", j), false;
        if (auto it = j.find("asset"); it != j.end() && it->is_string()) {
            // Checked first so that a missing asset is reported once, by the file's loader.
            T* asset = Resources::Exists<T>(it->template get<std::string>())
                           ? Resources::Load<T>(it->template get<std::string>())
                           : nullptr;
            if (!asset)
                return ctx.Error("missing asset \"" + it->template get<std::string>() + "\""),
                       false;
            f = asset;
            return true;
        }
        if (auto it = j.find("ref"); it != j.end() && it->is_string()) {
            Ref<T>* slot = &f;
            ctx.RequestRef(it->template get<std::string>(), [slot](GameObject* go) {
                T* target = nullptr;
                if constexpr (std::is_same_v<T, GameObject>)
                    target = go;
                else if constexpr (std::is_base_of_v<Component, T>)
                    target = go->GetComponent<T>();
                *slot = target;
                return target != nullptr;
            });
            return true;
        }
        return ctx.Error("a reference needs \"ref\" or \"asset\" with a string path"), false;
    }
    static void Write(const Ref<T>& f, nlohmann::json& out, WriteContext& ctx) {
        T* t = f.get();
        if (!t) return void(out = nullptr);
        if (auto path = ctx.PathOf(t)) return void(out = {{"ref", *path}});
        if (auto asset = Resources::PathOf(t)) return void(out = {{"asset", *asset}});
        out = nullptr;  // a reference outside the written tree and not an asset cannot be stored
    }
    static void Remap(Ref<T>& f, const RemapContext& ctx) {
        if (T* t = f.get()) f = static_cast<T*>(ctx.Map(t));
    }
};

template <class F>
concept Remappable = requires(F& f, const RemapContext& c) {
    FieldCodec<F>::Remap(f, c);
};

template <class E>
struct FieldCodec<std::vector<E>> {
    static constexpr FieldKind kKind = FieldKind::List;
    static constexpr const char* kName = "List";
    static bool Read(std::vector<E>& f, const nlohmann::json& j, ReadContext& ctx) {
        if (!j.is_array()) return detail::TypeMismatch(ctx, "a list", j), false;
        f.clear();
        f.resize(j.size());  // sized first: element addresses stay put for reference binding
        bool ok = true;
        for (size_t i = 0; i < j.size(); ++i) {
            std::string idx = "[" + std::to_string(i) + "]";
            ctx.PushField(idx);
            ok = FieldCodec<E>::Read(f[i], j[i], ctx) && ok;
            ctx.PopField();
        }
        return ok;
    }
    static void Write(const std::vector<E>& f, nlohmann::json& out, WriteContext& ctx) {
        out = nlohmann::json::array();
        for (const E& e : f) {
            nlohmann::json v;
            FieldCodec<E>::Write(e, v, ctx);
            out.push_back(std::move(v));
        }
    }
    static void Remap(std::vector<E>& f, const RemapContext& ctx) requires Remappable<E> {
        for (E& e : f) FieldCodec<E>::Remap(e, ctx);
    }
};

/// Plain records with a static Reflect(TypeBuilder<R>&) and a static RecordName().
template <class R>
concept ReflectedRecord = !std::is_base_of_v<Object, R> && requires {
    R::RecordName();
}
&&requires(TypeBuilder<R>& b) {
    R::Reflect(b);
};

namespace detail {
bool ReadRecord(const TypeInfo& info, void* record, const nlohmann::json& j, ReadContext& ctx);
void WriteRecord(const TypeInfo& info, const void* record, nlohmann::json& out, WriteContext& ctx);
void CopyRecord(const TypeInfo& info, void* dst, const void* src);
void RemapRecord(const TypeInfo& info, void* record, const RemapContext& ctx);
}  // namespace detail

template <ReflectedRecord R>
struct FieldCodec<R> {
    static constexpr FieldKind kKind = FieldKind::Struct;
    static constexpr const char* kName = "record";
    static const TypeInfo& Info() { return TypeRegistry::Record<R>(R::RecordName()); }
    static bool Read(R& f, const nlohmann::json& j, ReadContext& ctx) {
        return detail::ReadRecord(Info(), &f, j, ctx);
    }
    static void Write(const R& f, nlohmann::json& out, WriteContext& ctx) {
        detail::WriteRecord(Info(), &f, out, ctx);
    }
    static void Remap(R& f, const RemapContext& ctx) { detail::RemapRecord(Info(), &f, ctx); }
};

// ==== 4. TypeBuilder ============================================================================

template <class T>
class TypeBuilder {
public:
    explicit TypeBuilder(TypeInfo& info) : info_(info) {}

    /// Declares a field: its name in JSON, its storage and (through the member's initialiser) its
    /// default.
    template <class F>
    TypeBuilder& Field(const char* name, F T::*member) {
        static_assert(kHasCodec<F>, "no FieldCodec for this field type");
        FieldInfo fi;
        fi.name = name;
        fi.kind = FieldCodec<F>::kKind;
        fi.typeName = FieldCodec<F>::kName;
        if constexpr (std::is_enum_v<F>) fi.enumInfo = &EnumTraits<F>::Info();
        fi.access = [member](void* owner) -> void* { return &(Self(owner)->*member); };
        fi.ops.read = [](void* p, const nlohmann::json& j, ReadContext& c) {
            return FieldCodec<F>::Read(*static_cast<F*>(p), j, c);
        };
        fi.ops.write = [](const void* p, nlohmann::json& o, WriteContext& c) {
            FieldCodec<F>::Write(*static_cast<const F*>(p), o, c);
        };
        fi.ops.copy = [](void* d, const void* s) {
            *static_cast<F*>(d) = *static_cast<const F*>(s);
        };
        if constexpr (Remappable<F>)
            fi.ops.remap = [](void* p, const RemapContext& c) {
                FieldCodec<F>::Remap(*static_cast<F*>(p), c);
            };
        info_.fields.push_back(std::move(fi));
        return *this;
    }

    /// Declares an operation that persistent event bindings may call: no argument or one of
    /// bool, int, float, string, an enum, or an object/component pointer.
    template <class R>
    TypeBuilder& Method(const char* name, R (T::*fn)()) {
        MethodInfo mi{name, ArgKind::None, nullptr,
                      [fn](void* o, const MethodArg&) { (Self(o)->*fn)(); }};
        info_.methods.push_back(std::move(mi));
        return *this;
    }
    template <class R, class A>
    TypeBuilder& Method(const char* name, R (T::*fn)(A)) {
        using Arg = std::remove_cvref_t<A>;
        MethodInfo mi;
        mi.name = name;
        if constexpr (std::is_same_v<Arg, bool>) {
            mi.argKind = ArgKind::Bool;
            mi.invoke = [fn](void* o, const MethodArg& a) {
                (Self(o)->*fn)(std::get_if<bool>(&a) ? std::get<bool>(a) : false);
            };
        } else if constexpr (std::is_enum_v<Arg>) {
            mi.argKind = ArgKind::Enum;
            mi.enumInfo = &EnumTraits<Arg>::Info();
            mi.invoke = [fn](void* o, const MethodArg& a) {
                (Self(o)->*fn)(static_cast<Arg>(std::get_if<int>(&a) ? std::get<int>(a) : 0));
            };
        } else if constexpr (std::is_integral_v<Arg>) {
            mi.argKind = ArgKind::Int;
            mi.invoke = [fn](void* o, const MethodArg& a) {
                (Self(o)->*fn)(static_cast<Arg>(std::get_if<int>(&a) ? std::get<int>(a) : 0));
            };
        } else if constexpr (std::is_floating_point_v<Arg>) {
            mi.argKind = ArgKind::Float;
            mi.invoke = [fn](void* o, const MethodArg& a) {
                (Self(o)->*fn)(
                    static_cast<Arg>(std::get_if<float>(&a) ? std::get<float>(a) : 0.0f));
            };
        } else if constexpr (std::is_same_v<Arg, std::string> ||
                             std::is_same_v<Arg, std::string_view>) {
            mi.argKind = ArgKind::String;
            mi.invoke = [fn](void* o, const MethodArg& a) {
                static const std::string empty;
                (Self(o)->*fn)(std::get_if<std::string>(&a) ? std::get<std::string>(a) : empty);
            };
        } else if constexpr (std::is_pointer_v<Arg> &&
                             std::is_base_of_v<Object, std::remove_pointer_t<Arg>>) {
            mi.argKind = ArgKind::Object;
            mi.invoke = [fn](void* o, const MethodArg& a) {
                Object* obj = std::get_if<Object*>(&a) ? std::get<Object*>(a) : nullptr;
                (Self(o)->*fn)(dynamic_cast<Arg>(obj));
            };
        } else {
            static_assert(sizeof(Arg) == 0, "unsupported argument type for a persistent call");
        }
        info_.methods.push_back(std::move(mi));
        return *this;
    }

private:
    static T* Self(void* owner) {
        if constexpr (std::is_base_of_v<Component, T>)
            return static_cast<T*>(static_cast<Component*>(owner));
        else
            return static_cast<T*>(owner);
    }
    TypeInfo& info_;
};

// ==== 5. Registration ===========================================================================

template <class T, class Super>
const TypeInfo& TypeRegistry::RegisterComponent(const char* name) {
    static_assert(std::is_base_of_v<Component, T>);
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->isComponent = true;
    info->cppType = &typeid(T);
    if constexpr (!std::is_same_v<T, Super>) {
        const TypeInfo& base = Super::StaticType();
        info->base = &base;
        info->fields = base.fields;
        info->methods = base.methods;
    }
    if constexpr (std::is_same_v<decltype(&T::Reflect), void (*)(TypeBuilder<T>&)>) {
        TypeBuilder<T> b(*info);
        T::Reflect(b);
    }
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        info->create = []() -> Component* { return new T(); };
    }
    info->hookMask = Component::HookMaskOf<T>();
    return Add(std::move(info));
}

template <class T>
const TypeInfo& TypeRegistry::Record(const char* name) {
    static const TypeInfo& registered = [&]() -> const TypeInfo& {
        auto info = std::make_unique<TypeInfo>();
        info->name = name;
        TypeBuilder<T> b(*info);
        T::Reflect(b);
        return Add(std::move(info));
    }();
    return registered;
}

}  // namespace engine
