/*
 * Checks the rating prompt: choosing stars, submitting and leaving without an answer. Each run
 * opens the prompt, taps a star and then Submit or Close, and reads the outcome from the saved
 * rating flag, the recorded platform events and the log line for the store page.
 */
#include "lobby/home/evaluation_pop.h"

#include <gtest/gtest.h>

#include "data/rules/role_handle.h"
#include "lobby/lobby_bar/open_page.h"
#include "tests/lobby/lobby_world.h"

namespace lobbyrating {

using framework::UIType;
using lobby::EvaluationPopRef;

const std::string kPanel = "Canvas/Top/评分弹窗/Panel/";

class RatingPromptTest : public vesk_test::LobbyWorld {
 protected:
  EvaluationPopRef* OpenPrompt() {
    lobby::OpenPage<EvaluationPopRef>(UIType::评分弹窗)->SetData();
    Run(0.3);  // opened, its buttons bound
    return Active<EvaluationPopRef>(UIType::评分弹窗);
  }
  int Events(const std::string& id) const {
    int n = 0;
    for (const auto& [e, label] : sdk_.events) n += e == id;
    return n;
  }
};

TEST_F(RatingPromptTest, SubmittingRecordsTheStarsAndOnlyHighRatingsOpenTheStorePage) {
  for (int stars = 1; stars <= 5; ++stars) {
    SCOPED_TRACE(stars);
    // The five runs share one lobby, so the flag, the events and the log are cleared or the
    // previous run would answer this one's checks.
    data::RoleHandle::SetIsEvaluation(false);
    sdk_.events.clear();
    log_.Clear();
    engine::Ref<EvaluationPopRef> prompt = OpenPrompt();
    ASSERT_TRUE(prompt);
    EXPECT_FALSE(prompt->button->interactable()) << "nothing to submit yet";
    Tap(kPanel + "Stars/Star" + std::to_string(stars));
    // Stars count from 1 and the list from 0: a rating of 3 lights entries 0 to 2.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(prompt->starList[i]->activeSelf(), i < stars) << i;
    EXPECT_TRUE(prompt->button->interactable());
    Tap(kPanel + "Submit");
    // The store page opens for 4 and 5; a 3 is recorded but opens nothing.
    EXPECT_EQ(log_.Contains("OpenURL: market://details?id="), stars > 3);
    EXPECT_TRUE(data::RoleHandle::GetIsEvaluation());
    ASSERT_EQ(sdk_.events.size(), 1u);
    EXPECT_EQ(sdk_.events[0].first, "Evaluation");
    EXPECT_EQ(sdk_.events[0].second, (platform::EventLabel{{"Evaluation", "评分_" + std::to_string(stars)}}));
    Run(0.6);
    EXPECT_EQ(Active<EvaluationPopRef>(UIType::评分弹窗), nullptr) << "closed";
  }
}

TEST_F(RatingPromptTest, ChoosingAgainChangesTheCountAndLeavingRecordsNothing) {
  EvaluationPopRef* prompt = OpenPrompt();
  Tap(kPanel + "Stars/Star5");
  Tap(kPanel + "Stars/Star2");
  EXPECT_EQ(prompt->logic->selectNum, 2);
  // Going from 5 down to 2 has to switch the third star off again.
  EXPECT_FALSE(prompt->starList[2]->activeSelf());
  Tap(kPanel + "Close");
  Run(0.6);
  EXPECT_EQ(Active<EvaluationPopRef>(UIType::评分弹窗), nullptr);
  EXPECT_FALSE(data::RoleHandle::GetIsEvaluation());
  EXPECT_EQ(Events("Evaluation"), 0);
  // Opened again, it starts over.
  prompt = OpenPrompt();
  EXPECT_EQ(prompt->logic->selectNum, 0);
  EXPECT_FALSE(prompt->starList[0]->activeSelf());
  EXPECT_FALSE(prompt->button->interactable());
}

}  // namespace lobbyrating
