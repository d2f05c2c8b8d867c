#pragma once
// Reflection: each component (or plain serialisable record) type declares its fields and the
// public operations content may call, once. That one declaration serves loading from prefab JSON,
// cloning live objects (with references remapped), writing objects back to JSON and the inspector.
//
//   class Spinner : public engine::Component {
//       RAGSWING_COMPONENT(Spinner, engine::Component)
//   public:
//       float speed = 90;  ///< degrees per second
//       static void Reflect(engine::TypeBuilder<Spinner>& t);   // defined in the .cpp
//   };
//   // Spinner.cpp (includes engine/core/FieldCodec.h):
//   void Spinner::Reflect(engine::TypeBuilder<Spinner>& t) {
//       t.Field("speed", &Spinner::speed).Method("Spin", &Spinner::Spin);
//   }
//   RAGSWING_REGISTER_COMPONENT(Spinner)

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <typeinfo>
#include <variant>
#include <vector>

namespace engine {

class Object;
class Component;
class ReadContext;
class WriteContext;
class RemapContext;

enum class FieldKind : uint8_t {
    Bool,
    Int,
    Float,
    Double,
    String,
    Enum,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    ObjectRef,
    List,
    Struct,
    Curve,
    Event,
    Custom
};

/// Type-erased operations on one field's storage.
struct FieldOps {
    bool (*read)(void* field, const nlohmann::json& value, ReadContext& ctx) = nullptr;
    void (*write)(const void* field, nlohmann::json& out, WriteContext& ctx) = nullptr;
    void (*copy)(void* dst, const void* src) = nullptr;
    void (*remap)(void* field, const RemapContext& ctx) = nullptr;  ///< null when nothing to remap
};

struct EnumInfo {
    std::string typeName;
    std::vector<std::pair<int64_t, std::string>> values;
    const std::string* NameOf(int64_t v) const;
    bool ValueOf(std::string_view name, int64_t& out) const;
};

struct FieldInfo {
    std::string name;
    FieldKind kind = FieldKind::Custom;
    std::string typeName;  ///< for tools and the inspector, e.g. "float", "Ref<Transform>"
    const EnumInfo* enumInfo = nullptr;  ///< for FieldKind::Enum
    /// Pointer to the field inside an object of the declaring type. `owner` is the Component* for
    /// component types and the record's own address for plain records.
    std::function<void*(void* owner)> access;
    FieldOps ops;
};

/// A constant argument of a persistent call, or an argument passed by an event.
using MethodArg = std::variant<std::monostate, bool, int, float, std::string, Object*>;

enum class ArgKind : uint8_t { None, Bool, Int, Float, String, Enum, Object };

struct MethodInfo {
    std::string name;
    ArgKind argKind = ArgKind::None;
    const EnumInfo* enumInfo = nullptr;
    std::function<void(void* owner, const MethodArg& arg)> invoke;
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    bool isComponent = false;
    std::vector<FieldInfo> fields;       ///< base fields first
    std::vector<MethodInfo> methods;     ///< base methods first
    std::function<Component*()> create;  ///< null for abstract types and plain records
    uint32_t hookMask = 0;
    /// The C++ type a component entry was registered for (null for plain records).
    const std::type_info* cppType = nullptr;

    const FieldInfo* FindField(std::string_view n) const;
    const MethodInfo* FindMethod(std::string_view n) const;
    bool IsA(const TypeInfo& other) const;
};

template <class T>
class TypeBuilder;

/// All reflected types by name.
class TypeRegistry {
public:
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();

    template <class T, class Super>
    static const TypeInfo& RegisterComponent(const char* name);
    template <class T>
    static const TypeInfo& Record(const char* name);  ///< a plain serialisable record type

private:
    static TypeInfo& Add(std::unique_ptr<TypeInfo> info);
};

}  // namespace engine
