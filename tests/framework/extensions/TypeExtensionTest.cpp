/*
 * Builds a small registry of modules and types and runs reflection-style queries on it: lookup by
 * name, attributes, subtypes and generics. The registry is static and shared, so the fixture fills
 * it before a test and clears it afterwards. Base classes, interfaces, visibility and generic
 * links are declared through the registration calls. Results come back in registration order,
 * module by module, so the order in SetUp is part of what the tests expect.
 */
#include <gtest/gtest.h>

#include "framework/extensions/TypeExtension.h"

namespace type_test {

using ZEL::Core::Extensions::Attribute;

// Keeps the defaults of Attribute, under which a derived class inherits it and its own instance
// replaces the base's.
class StorageModelAttribute : public Attribute {
 public:
  explicit StorageModelAttribute(std::string key = {}) : key(std::move(key)) {}
  std::string key;
};
// AllowMultiple lets one type carry several instances, which then add up instead of replacing each
// other.
class TagAttribute : public Attribute {
 public:
  explicit TagAttribute(int v) : value(v) {}
  bool AllowMultiple() const override { return true; }
  int value;
};
// Stays on the type that declares it; derived types do not see it.
class DeclaredOnlyAttribute : public Attribute {
 public:
  bool Inherited() const override { return false; }
};

struct IModel {
  virtual ~IModel() = default;
};
struct AbstractModel : IModel {};
struct UserModel : AbstractModel {};
struct VipModel : UserModel {};
struct GuestModel : UserModel {};
struct HiddenModel : AbstractModel {};
struct OldModel : AbstractModel {};
// Inner is registered as a nested type, to test names with "+" and visibility that depends on the
// enclosing type.
struct Outer {
  struct Inner {};
};
struct ToolModel {};

template <class T>
struct IEnumerable {};
template <class T>
struct Box {};
struct IntBox : Box<int> {};
struct IntList : IEnumerable<int> {};

}  // namespace type_test

namespace {

using namespace type_test;
using ZEL::Core::Extensions::ObsoleteAttribute;
using ZEL::Core::Extensions::Type;
using ZEL::Core::Extensions::TypeExtension;
using ZEL::Core::Extensions::TypeRegistry;

// Modules are looked up by this full identity; the short name "Game.Runtime" alone is not
// accepted.
constexpr const char* kGame = "Game.Runtime, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
constexpr const char* kTools = "Game.Tools, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

class TypeExtensionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clearing first keeps names and C++ types registered elsewhere from clashing, since both must
    // be unique.
    TypeRegistry::Clear();
    auto game = TypeRegistry::Module(kGame);
    // The steps below use handles stored by earlier ones, so a base, interface or generic
    // definition has to be registered before the types that refer to it.
    iModel = game.Add<IModel>("Game.Runtime.IModel").Interface();
    abstractModel = game.Add<AbstractModel>("Game.Runtime.AbstractModel").Abstract().Implements(iModel);
    user = game.Add<UserModel>("Game.Runtime.UserModel")
               .Base(abstractModel)
               .With<StorageModelAttribute>("user")
               .With<DeclaredOnlyAttribute>()
               .With<TagAttribute>(1)
               .With<TagAttribute>(2);
    // Base<UserModel>() finds the base by its C++ type, which works only because UserModel is
    // registered already.
    vip = game.Add<VipModel>("Game.Runtime.VipModel").Base<UserModel>().With<StorageModelAttribute>("vip");
    guest = game.Add<GuestModel>("Game.Runtime.GuestModel").Base<UserModel>();
    hidden = game.Add<HiddenModel>("Game.Runtime.HiddenModel").Base(abstractModel).NotPublic();
    old = game.Add<OldModel>("Game.Runtime.OldModel").Base(abstractModel).With<ObsoleteAttribute>("use UserModel");
    outer = game.Add<Outer>("Game.Runtime.Outer").NotPublic();
    // Inner does not derive from AbstractModel in C++; this call alone makes it a subtype in the
    // registry.
    inner = game.AddNested<Outer::Inner>(outer, "Inner").Base(abstractModel).With<StorageModelAttribute>();

    // An open generic has no C++ type of its own, so it is registered by name only, and GenericOf
    // ties the constructed type to it.
    enumerableDef = game.Add("Game.Runtime.IEnumerable`1").Interface().GenericDefinition();
    enumerableOfInt = game.Add<IEnumerable<int>>("Game.Runtime.IEnumerable`1[[System.Int32]]").GenericOf(enumerableDef);
    boxDef = game.Add("Game.Runtime.Box`1").GenericDefinition();
    boxOfInt = game.Add<Box<int>>("Game.Runtime.Box`1[[System.Int32]]").GenericOf(boxDef);
    intBox = game.Add<IntBox>("Game.Runtime.IntBox").Base(boxOfInt);
    intList = game.Add<IntList>("Game.Runtime.IntList").Implements(enumerableOfInt);

    // A second module, filled last, so its type comes at the end of queries across modules.
    tool = TypeRegistry::Module(kTools).Add<ToolModel>("Game.Tools.ToolModel").With<StorageModelAttribute>("tool");
  }
  void TearDown() override { TypeRegistry::Clear(); }

  Type iModel, abstractModel, user, vip, guest, hidden, old, outer, inner;
  Type enumerableDef, enumerableOfInt, boxDef, boxOfInt, intBox, intList, tool;
};

TEST_F(TypeExtensionTest, LookupByModuleIdentityAndFullName) {
  EXPECT_EQ(TypeExtension::GetType(kGame, "Game.Runtime.UserModel"), user);
  EXPECT_EQ(TypeExtension::GetType(kGame, "Game.Runtime.Outer+Inner"), inner);
  EXPECT_EQ(TypeExtension::GetType(kTools, "Game.Tools.ToolModel"), tool);
  EXPECT_EQ(TypeExtension::GetType(kGame, "Game.Tools.ToolModel"), nullptr);  // in another module
  EXPECT_EQ(TypeExtension::GetType(kGame, "Game.Runtime.Missing"), nullptr);
  // An unknown module is an error, while an unknown type in a known module is simply null.
  EXPECT_THROW(TypeExtension::GetType("Game.Runtime", "Game.Runtime.UserModel"), std::logic_error);

  EXPECT_EQ(TypeRegistry::Of<UserModel>(), user);
  EXPECT_EQ(TypeRegistry::Of<Outer::Inner>(), inner);
  EXPECT_EQ(TypeRegistry::Of<int>(), nullptr);  // unregistered types are not found
  EXPECT_EQ(inner->Name(), "Inner");
  EXPECT_EQ(inner->Namespace(), "Game.Runtime");
  EXPECT_EQ(inner->DeclaringType(), outer);
  EXPECT_EQ(user->GetModule()->FullName(), kGame);
}

TEST_F(TypeExtensionTest, RegistrationRejectsClashesAndWrongKinds) {
  auto game = TypeRegistry::Module(kGame);
  EXPECT_THROW(game.Add<int>("Game.Runtime.UserModel"), std::invalid_argument);  // name taken
  EXPECT_THROW(game.Add<UserModel>("Game.Runtime.UserModel2"), std::invalid_argument);  // C++ type taken
  EXPECT_THROW(game.Add(""), std::invalid_argument);
  EXPECT_THROW(game.Add<long>("Game.Runtime.A").Base(iModel), std::invalid_argument);  // interface as base
  EXPECT_THROW(game.Add<short>("Game.Runtime.B").Implements(user), std::invalid_argument);  // class as interface
  EXPECT_THROW(game.Add<char>("Game.Runtime.C").Base<double>(), std::invalid_argument);  // unregistered base
  auto self = game.Add<long long>("Game.Runtime.Self");
  // The type exists by now, so it can be offered as its own base; accepting it would make a walk
  // up the base chain endless.
  EXPECT_THROW(self.Base(self.type()), std::invalid_argument);  // a cycle
}

TEST_F(TypeExtensionTest, AttributesAreFoundThroughInheritanceInModuleOrder) {
  // Guest has no attribute of its own and is listed through its base UserModel; hidden and old
  // have none at all.
  const std::vector<Type> expected = {user, vip, guest, inner, tool};
  EXPECT_EQ(TypeExtension::GetTypesWithClassAttributeInAssemblies<StorageModelAttribute>(), expected);
  EXPECT_EQ(TypeExtension::GetTypesWithClassAttribute<StorageModelAttribute>(tool->GetModule()),
            std::vector<Type>{tool});

  // A derived class's own single-use attribute hides the base's; an inherited one is the base's.
  EXPECT_EQ(TypeExtension::GetAttribute<StorageModelAttribute>(vip)->key, "vip");
  EXPECT_EQ(TypeExtension::GetAttribute<StorageModelAttribute>(guest)->key, "user");
  EXPECT_EQ(TypeExtension::GetAttribute<StorageModelAttribute>(abstractModel), nullptr);
  // Not inherited: only where declared.
  EXPECT_NE(TypeExtension::GetAttribute<DeclaredOnlyAttribute>(user), nullptr);
  EXPECT_EQ(TypeExtension::GetAttribute<DeclaredOnlyAttribute>(guest), nullptr);
  // Several of one attribute type: the single lookup is ambiguous.
  EXPECT_EQ(guest->GetCustomAttributes<TagAttribute>().size(), 2u);
  EXPECT_THROW(TypeExtension::GetAttribute<TagAttribute>(guest), std::logic_error);
}

TEST_F(TypeExtensionTest, SubTypesAndChildClasses) {
  // VipModel and GuestModel derive from it; the type itself is not in the list.
  EXPECT_EQ(TypeExtension::GetSubTypesInAssemblies(user), (std::vector<Type>{vip, guest}));
  EXPECT_EQ(TypeExtension::GetSubTypesInAssemblies(iModel), std::vector<Type>{});  // implementers are not subtypes
  // Subtypes at any depth count, here vip and guest below user. AbstractModel itself, hidden and
  // old drop out, as they do not carry the attribute.
  EXPECT_EQ(TypeExtension::GetSubTypesWithClassAttributeInAssemblies<StorageModelAttribute>(abstractModel),
            (std::vector<Type>{user, vip, guest, inner}));

  // Visible, concrete, not obsolete; the nested class is hidden by its enclosing class.
  EXPECT_EQ(TypeExtension::GetAllChildClasses(abstractModel), (std::vector<Type>{user, vip, guest}));
  // These flags let the obsolete type in; hidden and inner still stay out.
  EXPECT_EQ(TypeExtension::GetAllChildClasses(abstractModel, true, false), (std::vector<Type>{user, vip, guest, old}));
  // A generic definition counts itself and everything built on it; a constructed type matches nothing.
  EXPECT_EQ(TypeExtension::GetAllChildClasses(boxDef), (std::vector<Type>{boxDef, boxOfInt, intBox}));
  EXPECT_EQ(TypeExtension::GetAllChildClasses(boxOfInt), std::vector<Type>{});
}

TEST_F(TypeExtensionTest, GenericSubclassAndInterfaceTests) {
  EXPECT_TRUE(TypeExtension::IsSubclassOfGeneric(boxOfInt, boxDef));
  // The climb goes from IntBox to its base Box of int, whose generic definition is the one asked
  // for.
  EXPECT_TRUE(TypeExtension::IsSubclassOfGeneric(intBox, boxDef));
  // The constructed type is IntBox's direct base, yet it does not match: a generic base is
  // compared by its definition.
  EXPECT_FALSE(TypeExtension::IsSubclassOfGeneric(intBox, boxOfInt));
  EXPECT_TRUE(TypeExtension::IsSubclassOfGeneric(vip, user));
  // Unlike in GetSubTypesInAssemblies, a type passes as a subclass of itself.
  EXPECT_TRUE(TypeExtension::IsSubclassOfGeneric(user, user));
  EXPECT_FALSE(TypeExtension::IsSubclassOfGeneric(user, vip));
  EXPECT_FALSE(TypeExtension::IsSubclassOfGeneric(nullptr, user));

  // For interfaces both forms match, the open definition and the constructed type.
  EXPECT_TRUE(TypeExtension::ImplementsInterface(intList, enumerableDef));
  EXPECT_TRUE(TypeExtension::ImplementsInterface(intList, enumerableOfInt));
  EXPECT_TRUE(TypeExtension::ImplementsInterface(vip, iModel));  // through the base classes
  // An interface does not implement itself.
  EXPECT_FALSE(TypeExtension::ImplementsInterface(iModel, iModel));
  EXPECT_FALSE(TypeExtension::ImplementsInterface(intBox, enumerableDef));
  EXPECT_THROW(TypeExtension::ImplementsInterface(nullptr, iModel), std::invalid_argument);
  EXPECT_THROW(TypeExtension::ImplementsInterface(user, nullptr), std::invalid_argument);
  // UserModel is not generic, so asking for its definition throws instead of giving null.
  EXPECT_THROW((void)user->GetGenericTypeDefinition(), std::logic_error);
}

}  // namespace
