#pragma once
// Public fields and properties of an object by name, and a class's
// attributes, through an explicit registry filled at start-up: only
// registered types and members can be reached.
//
//   ObjectExtension::Define<Envelope>()
//       .Field("id", &Envelope::id)
//       .Property("Login", &Envelope::login, &Envelope::SetLogin)
//       .Attribute(ViewInfo{"LoginView"})
//       .Base<EnvelopeBase>();          // inherits the base's attributes
//   ObjectExtension::SetPropertyValue(envelope, "Login", loginReq);
//
// Lookups use the object's run-time type (for polymorphic types). A member
// the type does not have reads as empty and is not written; a value of the
// wrong type is an argument error.
#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace ZEL::Core::Extensions {

class ObjectExtension {
 public:
  struct Member {
    const std::type_info* valueType = nullptr;
    std::function<std::any(const void*)> get;
    std::function<void(void*, const std::any&)> set;  // none for read-only
  };
  struct TypeInfo {
    std::map<std::string, Member, std::less<>> fields;
    std::map<std::string, Member, std::less<>> properties;
    std::map<std::type_index, std::any> attributes;
    std::vector<std::type_index> bases;
  };

  template <class T>
  class TypeDefinition {
   public:
    explicit TypeDefinition(TypeInfo& info) : _info(info) {}

    // A public data member (of T or of a base class).
    template <class V, class C>
      requires std::is_base_of_v<C, T>
    TypeDefinition& Field(const std::string& name, V C::*member) {
      _info.fields[name] = Member{&typeid(V), [member](const void* o) { return std::any(static_cast<const T*>(o)->*member); },
                                  [member](void* o, const std::any& v) {
                                    static_cast<T*>(o)->*member = Cast<V>(v);
                                  }};
      return *this;
    }
    // A property from a getter and an optional setter (members or callables
    // taking the object).
    template <class G>
    TypeDefinition& Property(const std::string& name, G getter) {
      using V = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
      _info.properties[name] = Member{&typeid(V), MakeGetter(getter), nullptr};
      return *this;
    }
    template <class G, class S>
    TypeDefinition& Property(const std::string& name, G getter, S setter) {
      using V = std::remove_cvref_t<std::invoke_result_t<G, const T&>>;
      _info.properties[name] = Member{&typeid(V), MakeGetter(getter), [setter](void* o, const std::any& v) {
                                        std::invoke(setter, *static_cast<T*>(o), Cast<V>(v));
                                      }};
      return *this;
    }
    // An attribute of the class; one per attribute type.
    template <class A>
    TypeDefinition& Attribute(A attribute) {
      _info.attributes[std::type_index(typeid(A))] = std::move(attribute);
      return *this;
    }
    // A registered base class whose attributes this class inherits.
    template <class B>
    TypeDefinition& Base() {
      static_assert(std::is_base_of_v<B, T>);
      _info.bases.emplace_back(typeid(B));
      return *this;
    }

   private:
    template <class G>
    static std::function<std::any(const void*)> MakeGetter(G getter) {
      return [getter](const void* o) { return std::any(std::invoke(getter, *static_cast<const T*>(o))); };
    }
    TypeInfo& _info;
  };

  // Registers (or extends) a type.
  template <class T>
  static TypeDefinition<T> Define() {
    return TypeDefinition<T>(Registry()[std::type_index(typeid(T))]);
  }

  template <class T>
  static std::any GetFieldValue(const T& obj, std::string_view name) {
    const Member* m = Find(RuntimeType(obj), name, true);
    return m == nullptr ? std::any() : m->get(Address(obj));
  }
  // The field as V; empty when the type has no such field.
  template <class V, class T>
  static std::optional<V> GetFieldValue(const T& obj, std::string_view name) {
    return Typed<V>(GetFieldValue(obj, name));
  }
  template <class T>
  static void SetFieldValue(T& obj, std::string_view name, const std::any& value) {
    Set(Find(RuntimeType(obj), name, true), const_cast<void*>(Address(obj)), value);
  }
  template <class V, class T>
  static void SetFieldValue(T& obj, std::string_view name, V value) {
    SetFieldValue(obj, name, std::any(std::move(value)));
  }

  template <class T>
  static std::any GetPropertyValue(const T& obj, std::string_view name) {
    const Member* m = Find(RuntimeType(obj), name, false);
    return m == nullptr ? std::any() : m->get(Address(obj));
  }
  template <class V, class T>
  static std::optional<V> GetPropertyValue(const T& obj, std::string_view name) {
    return Typed<V>(GetPropertyValue(obj, name));
  }
  template <class T>
  static void SetPropertyValue(T& obj, std::string_view name, const std::any& value) {
    Set(Find(RuntimeType(obj), name, false), const_cast<void*>(Address(obj)), value);
  }
  template <class V, class T>
  static void SetPropertyValue(T& obj, std::string_view name, V value) {
    SetPropertyValue(obj, name, std::any(std::move(value)));
  }

  // The attribute A declared on the object's run-time type or inherited from
  // a registered base; none when absent.
  template <class A, class T>
  static const A* GetAttribute(const T& obj) {
    return std::any_cast<A>(FindAttribute(RuntimeType(obj), std::type_index(typeid(A))));
  }
  template <class A>
  static const A* GetAttribute(const std::type_info& type) {
    return std::any_cast<A>(FindAttribute(std::type_index(type), std::type_index(typeid(A))));
  }

  static std::string ConversionMessage(const std::type_info& from, const std::type_info& to);

 private:
  template <class T>
  static std::type_index RuntimeType(const T& obj) {
    return std::type_index(typeid(obj));
  }
  template <class T>
  static const void* Address(const T& obj) {
    if constexpr (std::is_polymorphic_v<T>) {
      return dynamic_cast<const void*>(&obj);
    } else {
      return &obj;
    }
  }
  template <class V>
  static V Cast(const std::any& v) {
    if (const V* p = std::any_cast<V>(&v)) return *p;
    throw std::invalid_argument(ConversionMessage(v.type(), typeid(V)));
  }
  template <class V>
  static std::optional<V> Typed(const std::any& v) {
    if (!v.has_value()) return std::nullopt;
    return Cast<V>(v);
  }

  static std::map<std::type_index, TypeInfo>& Registry();
  static const Member* Find(std::type_index type, std::string_view name, bool field);
  static void Set(const Member* member, void* obj, const std::any& value);
  static const std::any* FindAttribute(std::type_index type, std::type_index attribute);
};

}  // namespace ZEL::Core::Extensions
