/*
 * Checks a value holder that calls its registered handlers when the value changes. Register
 * returns a handle that detaches the handler; Unregister on the property does so by looking for an
 * equal one. Most tests use a Recorder as target, because a pair of object and member function can
 * be compared, so a second pair built alike matches the first. The Recorder is held by address and
 * has to outlive the calls made to it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/types/BindableProperty.h"

namespace {

using ZEL::DataBind::BindableProperty;
using ZEL::DataBind::BindablePropertyUnregister;

struct Recorder {
  std::vector<int> seen;
  void OnChanged(int v) { seen.push_back(v); }
};

TEST(BindablePropertyTest, NotifiesOnlyOnChange) {
  BindableProperty<int> p(1);
  Recorder r;
  p.Register({&r, &Recorder::OnChanged});
  p.SetValue(2);
  p.SetValue(2);
  p.SetValue(1);
  EXPECT_EQ(r.seen, (std::vector<int>{2, 1}));
  // The silent set still moves the current value, so setting 5 again finds no difference and calls
  // nobody.
  p.SetValueWithoutEvent(5);
  p.SetValue(5);
  EXPECT_EQ(r.seen, (std::vector<int>{2, 1}));
  EXPECT_EQ(p.Value(), 5);
  EXPECT_EQ(static_cast<int>(p), 5);
  EXPECT_EQ(p.ToString(), "5");
}

TEST(BindablePropertyTest, RegisterWithInitValueCallsAtOnce) {
  BindableProperty<int> p(7);
  Recorder r;
  p.RegisterWithInitValue({&r, &Recorder::OnChanged});
  p.SetValue(8);
  EXPECT_EQ(r.seen, (std::vector<int>{7, 8}));
}

TEST(BindablePropertyTest, HandlersRunInOrderAndUnregisterTakesTheLastEqual) {
  BindableProperty<int> p;
  std::vector<std::string> calls;
  Recorder a;
  auto first = p.Register({&a, &Recorder::OnChanged});
  p.Register([&](int) { calls.push_back("lambda"); });
  p.Register({&a, &Recorder::OnChanged});
  p.SetValue(1);
  EXPECT_EQ(a.seen, (std::vector<int>{1, 1}));
  // Takes away just one of the two equal registrations, so the value 2 reaches the recorder once.
  p.Unregister({&a, &Recorder::OnChanged});
  p.SetValue(2);
  EXPECT_EQ(a.seen, (std::vector<int>{1, 1, 2}));
  EXPECT_EQ(calls.size(), 2u);
  Recorder other;
  p.Unregister({&other, &Recorder::OnChanged});  // absent: nothing changes
  p.SetValue(3);
  EXPECT_EQ(a.seen.back(), 3);
}

TEST(BindablePropertyTest, HandleDetachesOnceAndForgets) {
  BindableProperty<int> p;
  Recorder r;
  auto handle = p.Register({&r, &Recorder::OnChanged});
  auto* typed = dynamic_cast<BindablePropertyUnregister<int>*>(handle.get());
  ASSERT_NE(typed, nullptr);
  EXPECT_EQ(typed->GetBindableProperty(), &p);
  handle->Unregister();
  EXPECT_EQ(typed->GetBindableProperty(), nullptr);
  EXPECT_FALSE(typed->OnValueChanged());
  handle->Unregister();  // a second call does nothing
  p.SetValue(4);
  EXPECT_TRUE(r.seen.empty());
}

TEST(BindablePropertyTest, HandleOutlivingItsPropertyIsHarmless) {
  std::shared_ptr<ZEL::Event::IUnregister> handle;
  Recorder r;
  {
    BindableProperty<int> p;
    handle = p.Register({&r, &Recorder::OnChanged});
  }
  // The property is gone by now, so the handle must not reach into it; the test passes if this
  // call returns.
  handle->Unregister();
  SUCCEED();
}

TEST(BindablePropertyTest, NullValues) {
  auto a = std::make_shared<int>(1);
  BindableProperty<std::shared_ptr<int>> p;
  int calls = 0;
  p.Register([&](std::shared_ptr<int>) { ++calls; });
  p.SetValue(nullptr);  // null to null: nothing
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(p.ToString(), "");
  p.SetValue(a);
  // The same pointer again is no change, so the three calls notify twice: null to a, then a to
  // null.
  p.SetValue(a);
  p.SetValue(nullptr);  // a change to null notifies
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(p.Value(), nullptr);

  BindableProperty<std::string> s("x");
  std::vector<std::string> seen;
  s.Register([&](std::string v) { seen.push_back(v); });
  s.SetValue("x");
  s.SetValue("");
  EXPECT_EQ(seen, (std::vector<std::string>{""}));
}

class Doubled : public BindableProperty<int> {
 public:
  using BindableProperty<int>::BindableProperty;

 protected:
  int GetValue() const override { return BindableProperty<int>::GetValue() * 2; }
};

TEST(BindablePropertyTest, OverriddenGetterChangesValueButNotTheInitialCall) {
  Doubled p(3);
  EXPECT_EQ(p.Value(), 6);
  EXPECT_EQ(static_cast<int>(p), 6);
  Recorder r;
  p.RegisterWithInitValue({&r, &Recorder::OnChanged});
  // The initial call passes the stored 3, not the 6 that Value() gives.
  EXPECT_EQ(r.seen, (std::vector<int>{3}));
}

}  // namespace
