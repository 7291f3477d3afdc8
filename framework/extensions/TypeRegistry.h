#pragma once
// Types by name, without reflection.
//
// Code that must find types by name or by attribute (the save store naming
// its records, the tutorial collecting its condition classes) registers
// those types at start-up: each with the identity text of its module (for
// example "App.Runtime, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null"),
// its full name ("App.Runtime.UserModel"; a nested class is "Outer+Inner"),
// its base class, interfaces and attributes. Lookups see registered types
// only. The save store keeps these names in its files, so a name, once
// shipped, must never change.
//
//   auto game = TypeRegistry::Module("App.Runtime, Version=1.0.0.0, ...");
//   game.Add<UserModel>("App.Runtime.UserModel")
//       .Base<AbstractModel>()
//       .With<StorageModelAttribute>();
//
// Modules keep the order in which they were first named, and types the order
// in which they were added. Register from one thread, before other threads
// look anything up; a static registrar in a static library may be dropped
// by the linker, so call the registration functions from start-up code.
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

namespace ZEL::Core::Extensions {

// Base of every attribute a registered type can carry.
class Attribute {
 public:
  virtual ~Attribute() = default;
  // Whether classes derived from the carrier carry it too.
  virtual bool Inherited() const { return true; }
  // Whether one type may carry several of this attribute type.
  virtual bool AllowMultiple() const { return false; }
};

// Marks a type as obsolete (not inherited).
class ObsoleteAttribute : public Attribute {
 public:
  explicit ObsoleteAttribute(std::string message = {}) : _message(std::move(message)) {}
  const std::string& Message() const { return _message; }
  bool Inherited() const override { return false; }

 private:
  std::string _message;
};

class TypeInfo;
class ModuleInfo;
using Type = const TypeInfo*;
using Module = const ModuleInfo*;

class ModuleInfo {
 public:
  const std::string& FullName() const { return _fullName; }
  // Types in the order they were added.
  const std::vector<Type>& GetTypes() const { return _types; }
  // The type of the full name, or none.
  Type GetType(const std::string& fullName) const;

 private:
  friend class TypeRegistry;
  friend class ModuleBuilder;
  std::string _fullName;
  std::vector<Type> _types;
  std::vector<std::unique_ptr<TypeInfo>> _owned;
};

class TypeInfo {
 public:
  const std::string& FullName() const { return _fullName; }
  // The part after the last '.' or '+'.
  std::string Name() const;
  // The part before the simple name of the outermost declaring type.
  std::string Namespace() const;
  Module GetModule() const { return _module; }
  // None for interfaces and for classes without a registered base.
  Type BaseType() const { return _base; }
  // The enclosing class of a nested class, or none.
  Type DeclaringType() const { return _declaring; }
  // Interfaces implemented, directly, through base classes and through
  // other interfaces; each once.
  std::vector<Type> GetInterfaces() const;
  // Attributes declared on this type itself.
  const std::vector<std::shared_ptr<const Attribute>>& DeclaredAttributes() const { return _attributes; }
  // Attributes carried: declared here, or declared on a base class and
  // inherited (a single-use attribute declared lower down hides the base's).
  std::vector<const Attribute*> GetCustomAttributes() const;
  template <class A>
  std::vector<const A*> GetCustomAttributes() const {
    std::vector<const A*> out;
    for (const Attribute* a : GetCustomAttributes())
      if (const auto* t = dynamic_cast<const A*>(a)) out.push_back(t);
    return out;
  }
  template <class A>
  bool IsDefined() const {
    return !GetCustomAttributes<A>().empty();
  }

  bool IsInterface() const { return _interface; }
  bool IsClass() const { return !_interface; }
  bool IsAbstract() const { return _abstract || _interface; }
  bool IsPublic() const { return _public; }
  // Public, and every enclosing type visible.
  bool IsVisible() const { return _public && (_declaring == nullptr || _declaring->IsVisible()); }
  bool IsGenericType() const { return _genericDefinition || _definition != nullptr; }
  bool IsGenericTypeDefinition() const { return _genericDefinition; }
  bool IsConstructedGenericType() const { return _definition != nullptr; }
  // The open definition of a generic type (itself for a definition).
  // Throws std::logic_error for a type that is not generic.
  Type GetGenericTypeDefinition() const;
  const std::vector<Type>& GenericTypeArguments() const { return _arguments; }

  // The C++ type it stands for (none for an open generic definition).
  const std::optional<std::type_index>& CppType() const { return _cpp; }

  // True when the type derives from `other`, directly or further down (not
  // for itself, not for interfaces it implements).
  bool IsSubclassOf(Type other) const;

 private:
  friend class TypeRegistry;
  friend class ModuleBuilder;
  friend class TypeBuilder;

  std::string _fullName;
  Module _module = nullptr;
  Type _base = nullptr;
  Type _declaring = nullptr;
  Type _definition = nullptr;
  std::vector<Type> _arguments;
  std::vector<Type> _interfaces;
  std::vector<std::shared_ptr<const Attribute>> _attributes;
  std::optional<std::type_index> _cpp;
  bool _interface = false;
  bool _abstract = false;
  bool _public = true;
  bool _genericDefinition = false;
};

// Fills in one registered type.
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo* type) : _type(type) {}

  // The base class; throws std::invalid_argument for none or an interface.
  TypeBuilder& Base(Type base);
  template <class B>
  TypeBuilder& Base() {
    return Base(RequireRegistered<B>());
  }
  // An implemented interface (or, for an interface, a base interface).
  TypeBuilder& Implements(Type interfaceType);
  template <class I>
  TypeBuilder& Implements() {
    return Implements(RequireRegistered<I>());
  }
  TypeBuilder& With(std::shared_ptr<const Attribute> attribute);
  template <class A, class... Args>
  TypeBuilder& With(Args&&... args) {
    return With(std::make_shared<const A>(std::forward<Args>(args)...));
  }
  TypeBuilder& Interface();
  TypeBuilder& Abstract();
  TypeBuilder& NotPublic();
  // An open generic definition ("Ns.Box`1").
  TypeBuilder& GenericDefinition();
  // A generic type built on `definition` with the given arguments.
  TypeBuilder& GenericOf(Type definition, std::vector<Type> arguments = {});

  Type type() const { return _type; }
  operator Type() const { return _type; }

 private:
  template <class T>
  static Type RequireRegistered();
  TypeInfo* _type;
};

// Adds types to one module.
class ModuleBuilder {
 public:
  explicit ModuleBuilder(ModuleInfo* module) : _module(module) {}

  // Registers the C++ type T under the full name. Throws
  // std::invalid_argument when the name is empty or taken in this module,
  // or when T is registered already.
  template <class T>
  TypeBuilder Add(const std::string& fullName) {
    return AddType(fullName, std::type_index(typeid(T)), nullptr);
  }
  // A type without a C++ counterpart (an open generic definition).
  TypeBuilder Add(const std::string& fullName) { return AddType(fullName, std::nullopt, nullptr); }
  // A class nested in `outer`: its full name is outer's + "+" + name.
  template <class T>
  TypeBuilder AddNested(Type outer, const std::string& name) {
    return AddType(NestedName(outer, name), std::type_index(typeid(T)), outer);
  }

  Module module() const { return _module; }

 private:
  static std::string NestedName(Type outer, const std::string& name);
  TypeBuilder AddType(const std::string& fullName, std::optional<std::type_index> cpp, Type outer);
  ModuleInfo* _module;
};

class TypeRegistry {
 public:
  TypeRegistry() = delete;

  // The module of this identity text, made on first mention.
  static ModuleBuilder Module(const std::string& fullName);
  // Modules in the order they were first named.
  static std::vector<Extensions::Module> Modules();
  // The registered type of a C++ type, or none.
  static Type Find(std::type_index cpp);
  template <class T>
  static Type Of() {
    return Find(std::type_index(typeid(T)));
  }
  // Forgets every module and type. For tests.
  static void Clear();

 private:
  friend class ModuleBuilder;
  static std::mutex& Mutex();
};

template <class T>
Type TypeBuilder::RequireRegistered() {
  Type t = TypeRegistry::Of<T>();
  if (t == nullptr) throw std::invalid_argument(std::string("Type is not registered: ") + typeid(T).name());
  return t;
}

}  // namespace ZEL::Core::Extensions
