/*
 * Checks reading and writing members by name on registered types. A type is registered first with
 * its fields, properties, attributes and base; later calls look the name up for the object's
 * run-time type, so an Envelope reference to a LoginEnvelope reaches the derived members. Unknown
 * names are ignored, while a value of the wrong type or a write to a property without a setter
 * raises std::invalid_argument.
 */
#include "framework/extensions/ObjectExtension.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

using namespace ZEL::Core::Extensions;

namespace {

struct ViewInfo {
  std::string name;
};
struct Envelope {
  // Makes Envelope polymorphic, without which the run-time type could not be found through a base
  // reference.
  virtual ~Envelope() = default;
  int id = 0;
};
struct LoginEnvelope : Envelope {
  std::string login;
  const std::string& Login() const { return login; }
  void SetLogin(const std::string& v) { login = v; }
  std::string Readonly() const { return "r"; }
};

TEST(ObjectExtensionTest, NamedMembersOfRegisteredTypes) {
  ObjectExtension::Define<Envelope>().Field("id", &Envelope::id).Attribute(ViewInfo{"EnvelopeView"});
  ObjectExtension::Define<LoginEnvelope>()
      .Base<Envelope>()
      .Field("id", &LoginEnvelope::id)
      .Property("Login", &LoginEnvelope::Login, &LoginEnvelope::SetLogin)
      .Property("Readonly", &LoginEnvelope::Readonly);

  LoginEnvelope env;
  Envelope& asBase = env;  // lookups follow the run-time type
  ObjectExtension::SetPropertyValue(asBase, "Login", std::string("req"));
  EXPECT_EQ(env.login, "req");
  EXPECT_EQ(ObjectExtension::GetPropertyValue<std::string>(asBase, "Login"), "req");
  ObjectExtension::SetFieldValue(asBase, "id", 42);
  EXPECT_EQ(ObjectExtension::GetFieldValue<int>(env, "id"), 42);

  // Unknown names: nothing read, nothing written, nothing raised.
  ObjectExtension::SetPropertyValue(env, "Nope", 1);
  EXPECT_FALSE(ObjectExtension::GetFieldValue(env, "Nope").has_value());
  EXPECT_EQ(ObjectExtension::GetPropertyValue<int>(env, "Nope"), std::nullopt);

  try {
    ObjectExtension::SetFieldValue(env, "id", std::string("x"));
    FAIL();
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find("cannot be converted to type 'int'"), std::string::npos);
  }
  // Readonly was registered with a getter alone, so even a string, its own type, is refused.
  EXPECT_THROW(ObjectExtension::SetPropertyValue(env, "Readonly", std::string("w")), std::invalid_argument);
  EXPECT_THROW(ObjectExtension::GetFieldValue<std::string>(env, "id"), std::invalid_argument);

  const ViewInfo* info = ObjectExtension::GetAttribute<ViewInfo>(asBase);
  // Stops the test on null, since the next line dereferences info.
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->name, "EnvelopeView");  // inherited from the base
  EXPECT_EQ(ObjectExtension::GetAttribute<int>(env), nullptr);
}

}  // namespace
