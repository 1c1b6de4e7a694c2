/*
 * Checks that the session store keeps an int, a float and a string side by side under one key,
 * gives default values for a missing key, and loses its data together with the host object that
 * holds it.
 */
#include "framework/session/session_behaviour.h"

#include <gtest/gtest.h>

#include "framework/time/framework_fixture.h"

using framework::Session;

namespace {

class SessionTest : public vesk_test::FrameworkTest {};

TEST_F(SessionTest, KindsLiveSideBySideUnderOneKey) {
  Session::SetInt("a", 5);
  Session::SetFloat("a", 1.5f);
  EXPECT_EQ(Session::GetInt("a"), 5);
  EXPECT_EQ(Session::GetFloat("a"), 1.5f);
  EXPECT_EQ(Session::GetString("a"), std::nullopt);  // numbers only: no text, unlike ""
  Session::SetString("a", "x");
  Session::SetInt("a", 6);
  EXPECT_EQ(Session::GetString("a"), "x");
  EXPECT_EQ(Session::GetInt("a"), 6);

  EXPECT_EQ(Session::GetInt("missing"), 0);
  EXPECT_EQ(Session::GetFloat("missing"), 0.0f);
  EXPECT_EQ(Session::GetString("missing"), "");

  framework::SessionBehaviour* store = host()->GetSessionBehaviour();
  EXPECT_EQ(store, host()->GetSessionBehaviour());
  EXPECT_TRUE(store->ContainsKey("a"));
  store->DeleteKey("missing");
  // The three kinds under "a" share one entry, and deleting an absent key changes nothing.
  EXPECT_EQ(store->sessionData.size(), 1u);
  store->DeleteKey("a");
  EXPECT_FALSE(store->ContainsKey("a"));
  EXPECT_EQ(Session::GetInt("a"), 0);
}

TEST_F(SessionTest, LostWithTheHost) {
  Session::SetInt("k", 1);
  // The store goes with the canvas. A read without a host gives the default and logs a message
  // instead of throwing, and a new host starts empty.
  engine::Object::DestroyImmediate(canvas_);
  EXPECT_EQ(Session::GetInt("k"), 0);
  EXPECT_TRUE(log_.Contains("framework host"));
  canvas_ = engine::GameObject::Create("Canvas");
  canvas_->AddComponent<framework::Kernel>();
  EXPECT_EQ(Session::GetInt("k"), 0);
}

}  // namespace
