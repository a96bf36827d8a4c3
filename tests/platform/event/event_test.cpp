// Multicast handlers: equality by receiver and operation, last-occurrence
// removal, order, and safety when handlers change the list during a firing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/event/event.h"

using platform::Event;

namespace {

std::vector<std::string> g_calls;

struct Listener {
  std::string name;
  Event<int>* ev = nullptr;
  void OnA(int v) { g_calls.push_back(name + ".A" + std::to_string(v)); }
  void OnB(int v) { g_calls.push_back(name + ".B" + std::to_string(v)); }
  void RemovesOther(int) {
    g_calls.push_back(name + ".removes");
    ev->Unsubscribe<&Listener::OnA>(other);
  }
  void AddsSelf(int) {
    g_calls.push_back(name + ".adds");
    ev->Subscribe<&Listener::OnB>(this);
  }
  Listener* other = nullptr;
};

struct EventTest : ::testing::Test {
  void SetUp() override { g_calls.clear(); }
  Event<int> ev;
  Listener x{"x"}, y{"y"};
};

}  // namespace

TEST_F(EventTest, SubscribingTwiceCallsTwiceAndUnsubscribeRemovesTheLastEqualOne) {
  ev.Subscribe<&Listener::OnA>(&x);
  ev.Subscribe<&Listener::OnB>(&x);
  ev.Subscribe<&Listener::OnA>(&x);
  ev.Fire(1);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"x.A1", "x.B1", "x.A1"}));
  g_calls.clear();
  ev.Unsubscribe<&Listener::OnA>(&x);
  ev.Fire(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"x.A2", "x.B2"})) << "the last occurrence went";
}

TEST_F(EventTest, UnequalHandlersAreNotRemoved) {
  ev.Subscribe<&Listener::OnA>(&x);
  ev.Unsubscribe<&Listener::OnA>(&y);  // same operation, other receiver
  ev.Unsubscribe<&Listener::OnB>(&x);  // same receiver, other operation
  ev.Fire(3);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"x.A3"}));
  Event<int> empty;
  empty.Unsubscribe<&Listener::OnA>(&x);  // nothing to remove: no effect
  EXPECT_TRUE(empty.Empty());
}

TEST_F(EventTest, HandlersChangingTheListWhileFiring) {
  x.ev = y.ev = &ev;
  x.other = &y;
  ev.Subscribe<&Listener::RemovesOther>(&x);
  ev.Subscribe<&Listener::OnA>(&y);    // removed by x before its turn: not called
  ev.Subscribe<&Listener::AddsSelf>(&y);  // its addition waits for the next firing
  ev.Fire(4);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"x.removes", "y.adds"}));
  g_calls.clear();
  ev.Fire(5);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"x.removes", "y.adds", "y.B5"}));
}

TEST_F(EventTest, FreeHandlersByKey) {
  int sum = 0;
  int key = 0;
  ev.Subscribe(&key, [&](int v) { sum += v; });
  ev.Fire(2);
  ev.Unsubscribe(&key);
  ev.Fire(3);
  EXPECT_EQ(sum, 2);
}
